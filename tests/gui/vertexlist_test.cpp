// The Add, Remove and File commands of the "Start vertices" and "End vertices" pages, driven through the
// main window's buttons, with the questions and messages they show.
#include "app_frame_testing.h"

#include "graph.h"

#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <sstream>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// One of the two settings pages, with the window ids of its commands. Both pages obey the same
// rules, so the tests loop over two of these instead of repeating each check.
struct Page {
    const char* name;
    wxTextCtrl* field;
    wxListBox* list;
    wxRadioButton* some;
    wxRadioButton* all;
    int addId, fieldId, removeId, fileId;
};

// Fixture that gives each test a fresh network and the two pages. The Page entries borrow controls
// from the main window, so they are usable only once the base SetUp has run.
class VertexListTest : public AppFrameTest {
protected:
    void SetUp() override {
        AppFrameTest::SetUp();
        // A, B, C, D and both spellings "B" and "b" occur here; Z, Y and Q do not, and the tables
        // below rely on that to tell known names from missing ones.
        std::istringstream in("A B 0.5\nC D 0.5\nb x 0.5\n");
        network = Graph(in, false);
        // The application gets the address of the fixture's own member. Table rows swap it for
        // null to play the case of no network being loaded.
        wxGetApp().graph = &network;
        frm->EnableParameters(true);
        pages = {{"start", frm->edt_StartNode, frm->lbx_StartNodes, frm->rbt_StartSome, frm->rbt_StartAll,
                  1016, 1017, 1018, 1019},
                 {"end", frm->edt_EndNode, frm->lbx_EndNodes, frm->rbt_EndSome, frm->rbt_EndAll, 1023, 1024,
                  1025, 1026}};
    }

    // Puts a page into a known state without going through its buttons, so rows left by one table
    // entry cannot leak into the next.
    static void Reset(const Page& page, const Names& rows) {
        page.list->Clear();
        for (const std::string& row : rows)
            page.list->Append(wxString::FromUTF8(row));
        // Starting from "all" means that a later "some" can only come from the command under test.
        page.all->SetValue(true);
        page.field->Clear();
    }

    static Names Rows(const Page& page) {
        Names rows;
        for (unsigned i = 0; i < page.list->GetCount(); ++i)
            rows.push_back(Utf8(page.list->GetString(i)));
        return rows;
    }

    Graph network;
    std::vector<Page> pages;
};

// Runs each table row on both pages. An accepted name empties the field and selects "some"; a
// refused one leaves the typed text in place and the radio buttons alone.
TEST_F(VertexListTest, Add) {
    struct Row {
        const char* what;
        bool networkLoaded;
        Names before;
        const char* text;
        int answer; // wxID_NONE: no question expected
        Names after;
        const char* fieldAfter;
        bool someAfter;
    };
    // A duplicate counts as handled, not as refused: with "B" listed, adding "b" leaves the one
    // row {"B"}, yet the field is cleared and "some" is chosen. Blanks are part of the name here,
    // so " A " is asked about although "A" is in the network.
    const Row rows[] = {
        {"empty field does nothing", true, {"A"}, "", wxID_NONE, {"A"}, "", false},
        {"a name of the network", true, {}, "A", wxID_NONE, {"A"}, "", true},
        {"appended last, not sorted", true, {"C"}, "A", wxID_NONE, {"C", "A"}, "", true},
        {"listed in another case", true, {"B"}, "b", wxID_NONE, {"B"}, "", true},
        {"missing, answered No", true, {"A"}, "Z", wxID_NO, {"A"}, "Z", false},
        {"missing, answered Yes", true, {"A"}, "Z", wxID_YES, {"A", "Z"}, "", true},
        {"blanks are kept", true, {}, " A ", wxID_YES, {" A "}, "", true},
        {"no network: no question", false, {}, "Q", wxID_NONE, {"Q"}, "", true},
    };
    for (const Page& page : pages) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(page.name) + ": " + row.what);
            wxGetApp().graph = row.networkLoaded ? &network : nullptr;
            Reset(page, row.before);
            page.field->SetValue(row.text);
            if (row.answer == wxID_NONE) {
                Click(page.addId);
            } else {
                // Receives the text, caption and style of the question while the click is being
                // handled, so it can be compared only after the dialog macro has returned.
                ShownMessage shown;
                wxTEST_DIALOG(Click(page.addId), ExpectMessage(&shown, row.answer));
                EXPECT_EQ(shown.text, std::string("The current loaded network does not contain the node '") +
                                          row.text + "'. Do you really want to add it to the list?");
                EXPECT_EQ(shown.caption, "Error");
                EXPECT_EQ(shown.style, wxYES_NO | wxICON_EXCLAMATION);
            }
            EXPECT_EQ(Rows(page), row.after);
            EXPECT_EQ(Utf8(page.field->GetValue()), row.fieldAfter);
            EXPECT_EQ(page.some->GetValue(), row.someAfter);
            EXPECT_EQ(page.all->GetValue(), !row.someAfter);
        }
    }
}

// Enter must do the same as the Add button. The event is built by hand with the field's id and
// object, because command events travel up from the field to its parents and are matched there by
// id.
TEST_F(VertexListTest, EnterInTheNameFieldAdds) {
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        Reset(page, {});
        page.field->SetValue("C");
        wxCommandEvent enter(wxEVT_TEXT_ENTER, page.fieldId);
        enter.SetEventObject(page.field);
        page.field->GetEventHandler()->ProcessEvent(enter);
        EXPECT_EQ(Rows(page), Names{"C"});
        EXPECT_TRUE(page.some->GetValue());
    }
}

// Goes through four clicks on one list: nothing selected, two separate rows, nothing selected
// again, and finally all remaining rows.
TEST_F(VertexListTest, RemoveDeletesTheSelectedRows) {
    const Names five{"v0", "v1", "v2", "v3", "v4"};
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        Reset(page, five);
        page.some->SetValue(true);
        Click(page.removeId);
        EXPECT_EQ(Rows(page), five) << "nothing selected";

        // Two rows with a gap between them show whether indices are kept straight while deleting.
        // Removing row 1 first moves v3 to index 2, so a second removal at the old index 3 would
        // take v4 and leave v0, v2, v3 instead of v0, v2, v4.
        page.list->SetSelection(1);
        page.list->SetSelection(3);
        Click(page.removeId);
        EXPECT_EQ(Rows(page), (Names{"v0", "v2", "v4"}));
        wxArrayInt selected;
        EXPECT_EQ(page.list->GetSelections(selected), 0) << "no row moved into the gap is selected";
        Click(page.removeId);
        EXPECT_EQ(Rows(page), (Names{"v0", "v2", "v4"})) << "a second Remove deletes nothing unasked";

        // Three rows are left by now, so this selects the whole list and checks that it can be
        // emptied in one go.
        for (unsigned i = 0; i < 3; ++i)
            page.list->SetSelection(int(i));
        Click(page.removeId);
        EXPECT_EQ(Rows(page), Names{});
        EXPECT_TRUE(page.some->GetValue()) << "the radio buttons stay";
    }
}

// Each row begins with the single entry "old", which no expected result contains: the file's names
// replace the list rather than extend it. That holds even for a file that cannot be opened, which
// leaves the list empty.
TEST_F(VertexListTest, FileReplacesTheList) {
    struct Row {
        const char* what;
        const char* file; // null: the file does not exist
        bool networkLoaded;
        const char* message; // "PATH" stands for the file's path; null: none expected
        const char* caption;
        long style;
        int answer;
        Names after;
    };
    const long ok = wxICON_EXCLAMATION | wxOK; // a box made with wxICON_EXCLAMATION alone
    const long question = wxYES_NO | wxICON_EXCLAMATION;
    // The missing names appear in file order. For A, Z, B, Y the answer No drops just Z and Y and
    // keeps A and B, while Yes keeps all four in their original order.
    const char* missing = "The current loaded network does not contain the following node(s):\n\nZ, Y\n\n"
                          "Do you really want to add it/them?";
    const Row rows[] = {
        {"a name twice gives two rows", "A\nA\n", true, nullptr, "", 0, 0, {"A", "A"}},
        {"comment after a name", "A # the first\n", true, nullptr, "", 0, 0, {"A"}},
        {"CR LF line ends", "A\r\nB\r\n", true, nullptr, "", 0, 0, {"A", "B"}},
        {"CR-only line ends", "A\rB\rC", true, nullptr, "", 0, 0, {"A", "B", "C"}},
        {"UTF-8 byte order mark",
         "\xEF\xBB\xBF"
         "A\nB\n",
         true,
         nullptr,
         "",
         0,
         0,
         {"A", "B"}},
        {"blanks around, last line without LF", "  C \t\n\nD", true, nullptr, "", 0, 0, {"C", "D"}},
        {"only comments and blanks", "# none\n\n \t \n#\n", true, nullptr, "", 0, 0, {}},
        {"blank inside a name",
         "A\nZ\nB\n# comment\nC D\nE\n",
         true,
         "Syntax error in line 5 while reading PATH.",
         "Syntax error!",
         ok,
         wxID_OK,
         {"A", "Z", "B"}},
        {"missing names, answered No", "A\nZ\nB\nY\n", true, missing, "Error", question, wxID_NO, {"A", "B"}},
        {"missing names, answered Yes",
         "A\nZ\nB\nY\n",
         true,
         missing,
         "Error",
         question,
         wxID_YES,
         {"A", "Z", "B", "Y"}},
        {"no network: no question", "Z\n", false, nullptr, "", 0, 0, {"Z"}},
        // A name that is not UTF-8 is shown byte by byte (Latin-1) instead of being lost.
        {"bytes that are not UTF-8", "caf\xe9\n", false, nullptr, "", 0, 0, {"caf\u00e9"}},
        {"file that does not exist", nullptr, true, "Cannot open file PATH.", "Error", ok, wxID_OK, {}},
    };
    for (const Page& page : pages) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(page.name) + ": " + row.what);
            wxGetApp().graph = row.networkLoaded ? &network : nullptr;
            const fs::path path = dir.path() / "vertices";
            // Both pages and all rows share this path. Without the removal, the row for a
            // nonexistent file would find the text of an earlier one.
            fs::remove(path);
            if (row.file)
                WriteFile(path, row.file);
            Reset(page, {"old"});
            if (row.message) {
                ShownMessage shown;
                // The expectations are met in the order given: first the file dialog, then the
                // message about what was read.
                wxTEST_DIALOG(Click(page.fileId), ExpectFileChoice(path.string()),
                              ExpectMessage(&shown, row.answer));
                std::string expected = row.message;
                // The temporary path is known only at run time, so it is put in here. Messages
                // without the placeholder are compared as they stand.
                if (const size_t at = expected.find("PATH"); at != std::string::npos)
                    expected.replace(at, 4, path.string());
                EXPECT_EQ(shown.text, expected);
                EXPECT_EQ(shown.caption, row.caption);
                EXPECT_EQ(shown.style, row.style);
            } else {
                // Only the file dialog is announced, so a message box on top of it would be
                // reported as an unexpected dialog.
                wxTEST_DIALOG(Click(page.fileId), ExpectFileChoice(path.string()));
            }
            EXPECT_EQ(Rows(page), row.after);
            // "Some" is chosen after every file, even when the list ends up empty.
            EXPECT_TRUE(page.some->GetValue());
        }
    }
}

// Cancelling must leave both the row and the "all" choice alone, unlike choosing an unreadable
// file, which empties the list.
TEST_F(VertexListTest, FileDialogCancelledChangesNothing) {
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        Reset(page, {"old"});
        wxTEST_DIALOG(Click(page.fileId), wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
        EXPECT_EQ(Rows(page), Names{"old"});
        EXPECT_TRUE(page.all->GetValue());
    }
}

// The two lists are independent, and a name may stand in both.
TEST_F(VertexListTest, PagesKeepTheirOwnLists) {
    Reset(pages[0], {});
    Reset(pages[1], {});
    pages[0].field->SetValue("A");
    Click(pages[0].addId);
    pages[1].field->SetValue("A");
    Click(pages[1].addId);
    // C goes to the second page only, so the final lists differ and a shared list would show up in
    // either comparison.
    pages[1].field->SetValue("C");
    Click(pages[1].addId);
    EXPECT_EQ(Rows(pages[0]), Names{"A"});
    EXPECT_EQ(Rows(pages[1]), (Names{"A", "C"}));
    frm->ntbSettings->SetSelection(2);
    SaveScreenshot(frm, "vertex-lists.png");
}

} // namespace
