// The whole road a researcher takes, in the program's own main window, on the real yeast network: the
// network loaded, start and end vertices chosen, the options changed. The screenshots it takes are the
// pictures of the user manual.
#include "app_frame_testing.h"
#include "real_data.h"

#include "graph.h"
#include "guiApp.h"
#include "guiFrm.h"
#include "loadNetFrm.h"
#include "optionFrm.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>

namespace {

class Walkthrough : public AppFrameTest {
protected:
    void SetUp() override {
        AppFrameTest::SetUp();
        frm->SetSize(0, 0, 1100, 800);
        ASSERT_TRUE(PumpUntil([&] { return frm->IsShownOnScreen() && frm->resultPanel->GetSize().y > 1; }));
        PumpEvents(100);
    }
    void Type(wxTextCtrl* field, const char* text, int addButton) {
        field->SetValue(text);
        Click(addButton);
    }
};

TEST_F(Walkthrough, TheWholeRoad) {
    const std::filesystem::path network = RealDataFile("yeast-krogan.txt");
    SKIP_WITHOUT_REAL_DATA(network);
    guiFrmApp& app = wxGetApp();

    // The column dialog as it comes up, for the manual.
    frm->loadNetDialog->Show();
    PumpEvents(200);
    SaveScreenshot(frm->loadNetDialog, "manual-columns.png");
    frm->loadNetDialog->Hide();

    // Load Network, with the default columns.
    wxTEST_DIALOG(Click(1004), ExpectFileChoice(network.string()), ExpectColumns(true));
    ASSERT_NE(app.graph, nullptr);
    EXPECT_EQ(app.graph->num_vertices(), 2702u);
    EXPECT_EQ(frm->edt_GraphFile->GetValue(), wxString(network.string()));
    EXPECT_TRUE(frm->btn_SearchPaths->IsEnabled());

    // Start vertices typed in, end vertices left at "All vertices".
    frm->ntbSettings->SetSelection(1);
    for (const char* name : {"yor061w", "yil035c", "ylr418c"})
        Type(frm->edt_StartNode, name, 1016);
    EXPECT_TRUE(frm->rbt_StartSome->GetValue());
    EXPECT_EQ(frm->lbx_StartNodes->GetCount(), 3u);
    SaveScreenshot(frm->paramPanel, "manual-vertices.png");
    frm->ntbSettings->SetSelection(0);
    frm->edt_Pathlength->SetValue("6");
    frm->edt_NumPaths->SetValue("20");
    SaveScreenshot(frm, "manual-main.png");

    // The options dialog, shown as Edit › Options fills it.
    {
        auto* options = new optionFrm(nullptr, 1, "Options", wxDefaultPosition, wxDefaultSize,
                                      wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER);
        options->Show();
        PumpEvents(200);
        SaveScreenshot(options, "manual-options.png");
        options->Destroy();
        PumpEvents(50);
    }
}

} // namespace
