// The file a file dialog's user chose: the dialog's whole path where it gives one (a file picked from GTK's
// "Recent" view, or a full path typed into another folder, leaves the folder shown as its directory), the
// directory joined with the file name where it does not (a dialog answered without being shown).
#include "app_frame_testing.h"

#include "chosenpath.h"
#include "graph.h"

#include <wx/filedlg.h>
#include <wx/listbox.h>

namespace {

// A file dialog that reports what a GTK dialog reports after the user's choice.
class ChoiceDialog : public wxFileDialog {
public:
    ChoiceDialog(wxWindow* parent, wxString path, wxString directory, wxString name)
        : wxFileDialog(parent, "Choose a file", wxEmptyString, wxEmptyString, "*", wxFD_OPEN),
          path_(std::move(path)), directory_(std::move(directory)), name_(std::move(name)) {}
    wxString GetPath() const override { return path_; }
    wxString GetDirectory() const override { return directory_; }
    wxString GetFilename() const override { return name_; }

private:
    wxString path_;
    wxString directory_;
    wxString name_;
};

// Shows a ChoiceDialog as if the user had chosen and pressed Open.
class ExpectChoice : public wxExpectModalBase<ChoiceDialog> {
protected:
    int OnInvoked(ChoiceDialog*) const override { return wxID_OK; }
};

TEST(ChosenPath, WholePathFirstThenDirectoryAndName) {
    struct Row {
        const char* what;
        const char* path;
        const char* directory;
        const char* name;
        const char* chosen;
    };
    const Row rows[] = {
        {"picked from Recent", "/data/nets/krogan.txt", "/home/user", "krogan.txt", "/data/nets/krogan.txt"},
        {"typed into another folder", "/tmp/a b/start.txt", "/srv", "start.txt", "/tmp/a b/start.txt"},
        {"answered unshown", "", "/data/nets", "krogan.txt", "/data/nets/krogan.txt"},
        {"nothing chosen", "", "/data/nets", "", ""},
    };
    for (const Row& row : rows) {
        ChoiceDialog dialog(nullptr, row.path, row.directory, row.name);
        EXPECT_EQ(ChosenPath(dialog).utf8_string(), row.chosen) << row.what;
    }
}

// Loading a network and a vertex list picked from "Recent" while the dialog shows another folder reads
// the chosen files, not namesakes in the folder shown.
class RecentChoiceTest : public AppFrameTest {
protected:
    // Puts a dialog that reports `path` chosen, in a folder other than the one shown, in the frame's place.
    void ChooseFromRecent(const std::filesystem::path& path) {
        recent = std::make_unique<ChoiceDialog>(frm, path.string(), other.path().string(),
                                                path.filename().string());
        original = frm->fileDialog;
        frm->fileDialog = recent.get();
    }
    void TearDown() override {
        if (original)
            frm->fileDialog = original;
        recent.reset();
        AppFrameTest::TearDown();
    }

    TempDir other; // the folder the dialog shows, holding namesakes of the chosen files
    std::unique_ptr<ChoiceDialog> recent;
    wxFileDialog* original = nullptr;
};

TEST_F(RecentChoiceTest, ReadsTheChosenFiles) {
    const auto network = dir.path() / "net.txt";
    WriteFile(network, "A B 0.5\nB C 0.5\n");
    WriteFile(other.path() / "net.txt", "X Y 0.5\n");
    ChooseFromRecent(network);
    wxTEST_DIALOG(Click(1004), ExpectChoice(), ExpectColumns(true));
    ASSERT_NE(wxGetApp().graph, nullptr);
    EXPECT_EQ(wxGetApp().graph->num_vertices(), 3u);
    EXPECT_EQ(Utf8(wxGetApp().networkFile), network.string());

    const auto starts = dir.path() / "start.txt";
    WriteFile(starts, "A\nC\n");
    WriteFile(other.path() / "start.txt", "B\n");
    frm->fileDialog = original;
    ChooseFromRecent(starts);
    wxTEST_DIALOG(Click(1019), ExpectChoice());
    ASSERT_EQ(frm->lbx_StartNodes->GetCount(), 2u);
    EXPECT_EQ(Utf8(frm->lbx_StartNodes->GetString(1)), "C");
}

} // namespace
