// The search parameters: what read_from_gui takes from the main window, what check reports in its one
// message box, and the Search button that runs both.
#include "app_frame_testing.h"

#include "graph.h"
#include "paramset.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <sstream>

namespace {

// The last test reaches the Stop button as this id plus 1, so the two buttons' ids must stay
// neighbours in the window.
constexpr int ID_BTN_SEARCHPATHS = 1029;
// Stands once at the top of the box, however many errors follow. Each error adds its own line
// ending in a newline, so expected texts are plain concatenations, in the order in which check
// reports them.
const std::string HEADER = "The following error(s) occurred:\n";

// Gives each test a window as it stands after a load, so that check finds nothing to report except
// what the test itself puts wrong.
class ParamSetTest : public AppFrameTest {
protected:
    void SetUp() override {
        AppFrameTest::SetUp();
        std::istringstream in("A B 0.5\n");
        network = Graph(in, false);
        // The application gets only the address. The graph is therefore a member of the fixture
        // and not a local of SetUp, which would be gone before the test body runs.
        wxGetApp().graph = &network;
        // Any text passes here, "net" in a later test as well; only an empty field is reported.
        frm->edt_GraphFile->SetValue("/data/network");
        frm->EnableParameters(true);
        frm->btn_SearchPaths->Enable();
    }

    // Takes text instead of numbers, so that a test can enter what is no number at all, such as
    // "abc" or an empty field.
    void Type(const char* pathLength, const char* numPaths, const char* filter, const char* probability) {
        frm->edt_Pathlength->SetValue(pathLength);
        frm->edt_NumPaths->SetValue(numPaths);
        frm->edt_Filter->SetValue(filter);
        frm->edt_SuccessProb->SetValue(probability);
    }

    // read_from_gui and check on a fresh set; the box's text ("" when none was shown).
    std::string Check(ParamSet& params, bool* passed = nullptr) {
        // Must come before check, which judges the values held in the set and not the fields on
        // the screen.
        params.read_from_gui();
        ShownMessage shown;
        bool result = false;
        // Optional lets the call pass without a box; shown.text then stays empty, which is how
        // callers recognise a set without errors.
        wxTEST_DIALOG(result = params.check(), ExpectMessage(&shown).Optional());
        if (passed)
            *passed = result;
        EXPECT_EQ(result, shown.text.empty()) << "a box is shown exactly when check fails";
        if (!shown.text.empty()) {
            EXPECT_EQ(shown.caption, "Some errors occured");
            EXPECT_EQ(shown.style, wxOK | wxICON_EXCLAMATION);
        }
        return shown.text;
    }

    // The application points here during a test; VertexCountLimit puts its own graph in place for
    // a while and then restores this one.
    Graph network;
};

TEST_F(ParamSetTest, InitialFieldsPassAndFillTheSet) {
    ParamSet params;
    bool passed = false;
    EXPECT_EQ(Check(params, &passed), "");
    EXPECT_TRUE(passed);
    EXPECT_EQ(params.path_length, 8);
    // Still 0 after construction, as ConstructorDefaults shows; it takes the value of the path
    // length while the fields are read and checked.
    EXPECT_EQ(params.num_colors, 8u);
    EXPECT_EQ(params.num_paths, 50);
    EXPECT_EQ(params.filter, 70.0);
    EXPECT_EQ(params.success_probability, 99.9);
    EXPECT_EQ(params.num_trials, 0u);
    EXPECT_EQ(params.preheat_rounds, 50u);
    EXPECT_EQ(params.bounds_mode, Bounds::DYNPROG);
    EXPECT_EQ(params.bounds_depth, 2u);
    EXPECT_EQ(params.graph_file, "/data/network");
}

TEST_F(ParamSetTest, ConstructorDefaults) {
    const ParamSet params;
    EXPECT_EQ(params.path_length, 8);
    EXPECT_EQ(params.num_colors, 0u);
    EXPECT_EQ(params.num_paths, 50);
    EXPECT_EQ(params.filter, 70.0);
    EXPECT_EQ(params.success_probability, 99.9);
    EXPECT_EQ(params.graph_file, "");
}

TEST_F(ParamSetTest, FieldsAsCheckJudgesThem) {
    struct Row {
        const char* pathLength;
        const char* numPaths;
        const char* filter;
        const char* probability;
        std::string errors; // after the header line; empty: check passes
    };
    const std::string low = "Path length must be >= 2.\n";
    const std::string high = "Path length must be <= 31.\n";
    const std::string paths = "Number of result-paths must be >= 1.\n";
    const std::string filter = "Filter value must be between 0 and 100.\n";
    const std::string probability = "Success probability must be between 0 and 100.\n";
    // Each limit is tried from both sides: path lengths 1 and 32 fail where 2 and 31 pass, and for
    // the filter 0 and 100 pass where -1 and 100.5 fail. Text that is no number reads as 0, so
    // "abc" is too low, while an empty field is no error. The rows with several errors show that
    // check goes on after the first one.
    const Row rows[] = {
        {"8", "50", "70", "99.9", ""},
        {"", "", "", "", ""}, // empty fields keep the defaults
        {"abc", "50", "70", "99.9", low},
        {"1", "50", "70", "99.9", low},
        {"2", "50", "70", "99.9", ""},
        {"31", "50", "70", "99.9", ""},
        {"32", "50", "70", "99.9", high},
        {" 12 vertices", "1", "0", "100", ""},
        {"0", "0", "150", "99.9", low + paths + filter},
        {"8", "50", "-1", "99.9", filter},
        {"8", "50", "100.5", "99.9", filter},
        {"8", "50", "70", "-1", probability},
        {"8", "50", "70", "100.5", probability},
        {"8", "50", "1e2", "0", ""},
        {"8", "50", "nan", "inf", ""}, // not numbers here: both read as 0
        {"-3", "-1", "200", "1000", low + paths + filter + probability},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.pathLength) + " / " + row.numPaths + " / " + row.filter + " / " +
                     row.probability);
        Type(row.pathLength, row.numPaths, row.filter, row.probability);
        // A new set for each row, because an empty field leaves the member as it is: a reused set
        // would carry over the numbers of the row before.
        ParamSet params;
        const std::string text = Check(params);
        EXPECT_EQ(text, row.errors.empty() ? "" : HEADER + row.errors);
        // For a path length of -3 both sides are 4294967293, as the conversion to unsigned wraps.
        EXPECT_EQ(params.num_colors, unsigned(params.path_length)) << "set whatever the other tests found";
    }
}

TEST_F(ParamSetTest, ReadsTheFieldsAsAtoiAndAtof) {
    // Leading blanks and a sign are accepted, and reading stops at the first character that does
    // not fit: 12 before the x, 7 before the point, 33.25 before the percent sign, 99 before the
    // comma.
    Type(" +12x", "7.9", "33.25%", "99,9");
    ParamSet params;
    params.read_from_gui();
    EXPECT_EQ(params.path_length, 12);
    EXPECT_EQ(params.num_paths, 7);
    EXPECT_EQ(params.filter, 33.25);
    EXPECT_EQ(params.success_probability, 99.0) << "the decimal separator is '.' whatever the desktop's";
}

TEST_F(ParamSetTest, NetworkFileAndVertexPages) {
    frm->edt_GraphFile->Clear();
    frm->rbt_StartSome->SetValue(true);
    frm->rbt_EndSome->SetValue(true);
    ParamSet params;
    // All three errors come in one box, the network file first, then the start and the end
    // vertices.
    EXPECT_EQ(Check(params), HEADER + "No graphfile specified.\n" +
                                 "Start vertices are set to 'some', but list is empty.\n" +
                                 "End vertices are set to 'some', but list is empty.\n");

    frm->edt_GraphFile->SetValue("net");
    frm->lbx_StartNodes->Append("A");
    ParamSet second;
    EXPECT_EQ(Check(second), HEADER + "End vertices are set to 'some', but list is empty.\n");

    // The end list is still empty; the choice of the radio button alone removes the error.
    frm->rbt_EndAll->SetValue(true);
    ParamSet third;
    EXPECT_EQ(Check(third), "") << "an empty list is ignored while \"All vertices\" is on";
}

TEST_F(ParamSetTest, VertexCountLimit) {
    struct Row {
        unsigned vertices;
        std::string errors;
    };
    const Row rows[] = {{32766, ""}, {32767, "Graph has32767 vertices, but only32766 supported.\n"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.vertices);
        Graph big;
        // Only the adjacency lists are made, without names or edges, which is enough because the
        // vertex count is taken from them.
        big.adjacency.resize(row.vertices);
        wxGetApp().graph = &big;
        // Too short on purpose: the box then appears in both rows, and the second row shows that
        // the vertex count is reported before the path length.
        frm->edt_Pathlength->SetValue("1");
        ParamSet params;
        EXPECT_EQ(Check(params), HEADER + row.errors + "Path length must be >= 2.\n")
            << "in the table's order";
        // Has to happen before the end of the loop body, where big is destroyed and its address
        // would be left dangling in the application.
        wxGetApp().graph = &network;
    }
}

// The Search button validates; a set that fails leaves the window as it was.
TEST_F(ParamSetTest, SearchButtonChecksTheParameters) {
    frm->edt_Pathlength->SetValue("40");
    ShownMessage shown;
    // Not Optional here: the test fails if the click brings up no box.
    wxTEST_DIALOG(Click(ID_BTN_SEARCHPATHS), ExpectMessage(&shown));
    EXPECT_EQ(shown.text, HEADER + "Path length must be <= 31.\n");
    EXPECT_EQ(shown.caption, "Some errors occured");
    EXPECT_EQ(Utf8(frm->edt_Pathlength->GetValue()), "40");
    EXPECT_EQ(Utf8(frm->btn_SearchPaths->GetLabel()), "Search");
    // IsThisEnabled asks for the button's own state; IsEnabled would also be false because of a
    // disabled parent.
    EXPECT_FALSE(frm->btn_StopSearch->IsThisEnabled());
    EXPECT_EQ(frm->searchState, 0);

    frm->edt_Pathlength->SetValue("8");
    Click(ID_BTN_SEARCHPATHS); // passes: no box, the search starts
    EXPECT_EQ(frm->searchState, 1);
    Click(ID_BTN_SEARCHPATHS + 1); // Stop
    // The state need not be back at 0 right after the click, so events are pumped until it is.
    // Without the wait the fixture would be torn down during a search.
    EXPECT_TRUE(PumpUntil([&] { return frm->searchState == 0; }, 60000));
}

} // namespace
