// The options dialog: filled from the settings, the colour buttons, OK storing all nine settings and
// switching the usage mode, Cancel, Escape and the close box keeping nothing, and drawings made with a
// line width or font size of 0 or below.
#include "app_frame_testing.h"
#include "view_testing.h"

#include "guiApp.h"
#include "guiFrm.h"
#include "optionFrm.h"

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/fileconf.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wfstream.h>

#include <dlfcn.h>

#include <functional>
#include <map>

namespace {

// Answers a modal dialog of type T by running `answer` on it; the dialog's ShowModal returns what
// `answer` returns.
template <class T> class ExpectDialog : public wxExpectModalBase<T, ExpectDialog<T>> {
public:
    explicit ExpectDialog(std::function<int(T*)> answer) : answer_(std::move(answer)) {}

protected:
    int OnInvoked(T* dialog) const override { return answer_(dialog); }

private:
    std::function<int(T*)> answer_;
};

// Answers the colour dialog with OK and `colour`, or with Cancel when `colour` is not valid; notes the
// colour the dialog started with.
class ExpectColour : public wxExpectModalBase<wxColourDialog, ExpectColour> {
public:
    ExpectColour(wxColour colour, wxColour* initial) : colour_(colour), initial_(initial) {}

protected:
    int OnInvoked(wxColourDialog* dialog) const override {
        *initial_ = dialog->GetColourData().GetColour();
        if (!colour_.IsOk())
            return wxID_CANCEL;
        // GTK's dialog reads the chosen colour back from its colour selection widget after the modal
        // part, so the choice goes there. That widget's calls are reached through the running process:
        // GTK declares them deprecated, which would break the warning-free build.
        dialog->GetColourData().SetColour(colour_);
        struct Rgba {
            double red, green, blue, alpha;
        };
        using GetSelection = void* (*)(void*);
        using SetRgba = void (*)(void*, const Rgba*);
        const auto getSelection = reinterpret_cast<GetSelection>(
            dlsym(RTLD_DEFAULT, "gtk_color_selection_dialog_get_color_selection"));
        const auto setRgba = reinterpret_cast<SetRgba>(
            dlsym(RTLD_DEFAULT, "gtk_color_selection_set_current_rgba"));
        void* selection = getSelection && dialog->GetHandle() ? getSelection(dialog->GetHandle()) : nullptr;
        if (!selection || !setRgba) {
            ADD_FAILURE() << "cannot reach the colour selection";
            return wxID_CANCEL;
        }
        const Rgba rgba = {colour_.Red() / 255.0, colour_.Green() / 255.0, colour_.Blue() / 255.0, 1.0};
        setRgba(selection, &rgba);
        return wxID_OK;
    }

private:
    wxColour colour_;
    wxColour* initial_;
};

// Sends a button click inside the dialog, as the button itself would.
void ClickIn(wxDialog* dialog, int id) {
    wxWindow* button = dialog->FindWindow(id);
    if (!button) {
        ADD_FAILURE() << "no button " << id;
        return;
    }
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

bool IsTopLevelWindow(const wxWindow* window) {
    for (const wxWindow* w : wxTopLevelWindows)
        if (w == window)
            return true;
    return false;
}

// The nine settings as the per-user file holds them; a missing one is absent from the map.
std::map<std::string, long> StoredSettings() {
    const std::filesystem::path path = TestHome() / ".LOMBIX";
    std::map<std::string, long> values;
    if (!std::filesystem::exists(path))
        return values;
    wxFileInputStream in(wxString(path.string()));
    wxFileConfig file(in);
    for (const char* key :
         {"modIsQLV", "colorSelV_red", "colorSelV_green", "colorSelV_blue", "colorDeSelV_red",
          "colorDeSelV_green", "colorDeSelV_blue", "lineWidth", "fontSize"}) {
        long value;
        if (file.Read(wxString("General/") + key, &value))
            values[key] = value;
    }
    return values;
}

class OptionsTest : public AppFrameTest {
protected:
    void SetUp() override {
        AppFrameTest::SetUp();
        const guiFrmApp& app = wxGetApp();
        saved_ = {app.colorSelV, app.colorDeSelV, app.lineWidth, app.fontSize};
        std::filesystem::remove(TestHome() / ".LOMBIX");
    }
    void TearDown() override {
        guiFrmApp& app = wxGetApp();
        app.colorSelV = saved_.colorSelV;
        app.colorDeSelV = saved_.colorDeSelV;
        app.lineWidth = saved_.lineWidth;
        app.fontSize = saved_.fontSize;
        std::filesystem::remove(TestHome() / ".LOMBIX");
        AppFrameTest::TearDown();
    }

    // Edit › Options, answered by `answer`. The dialog must be gone afterwards, whatever the answer did.
    void Options(std::function<int(optionFrm*)> answer) {
        optionFrm* shown = nullptr;
        wxTEST_DIALOG(Command(105), ExpectDialog<optionFrm>([&](optionFrm* dialog) {
                          shown = dialog;
                          return answer(dialog);
                      }));
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(PumpUntil([&] { return !IsTopLevelWindow(shown); })) << "the dialog destroys itself";
    }
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frm->GetEventHandler()->ProcessEvent(event);
    }

    // A network is loaded, as a successful load leaves the window.
    void PretendLoaded() {
        frm->edt_GraphFile->SetValue("/data/network.txt");
        frm->btn_SearchPaths->Enable();
        frm->EnableParameters(true);
    }

private:
    struct Saved {
        wxColour colorSelV, colorDeSelV;
        int lineWidth, fontSize;
    } saved_;
};

TEST_F(OptionsTest, LayoutAndFill) {
    guiFrmApp& app = wxGetApp();
    app.colorSelV = wxColour(10, 20, 30);
    app.colorDeSelV = wxColour(200, 210, 220);
    app.lineWidth = 3;
    app.fontSize = -4;
    for (const bool probabilities : {true, false}) {
        app.modIsQLV = probabilities;
        Options([&](optionFrm* dialog) {
            EXPECT_EQ(Utf8(dialog->GetTitle()), "Options");
            EXPECT_EQ(Utf8(dialog->GetName()), "dialog");
            EXPECT_EQ(dialog->GetId(), 1);
            EXPECT_EQ(dialog->GetParent(), nullptr);
            EXPECT_TRUE(dialog->HasFlag(wxCAPTION) && dialog->HasFlag(wxCLOSE_BOX) &&
                        dialog->HasFlag(wxRESIZE_BORDER));
            EXPECT_FALSE(dialog->HasFlag(wxSYSTEM_MENU) || dialog->HasFlag(wxMINIMIZE_BOX) ||
                         dialog->HasFlag(wxMAXIMIZE_BOX));

            wxRadioBox* mode = dialog->rbx_SoftwareUsage;
            EXPECT_EQ(mode->GetId(), 1001);
            EXPECT_EQ(Utf8(mode->GetLabel()), "Software usage");
            EXPECT_EQ(mode->GetCount(), 2u);
            EXPECT_EQ(Utf8(mode->GetString(0)), "Quelvar");
            EXPECT_EQ(Utf8(mode->GetString(1)), "Minimum Path Search");
            EXPECT_EQ(mode->GetColumnCount(), 2u) << "both choices in one row";
            EXPECT_EQ(mode->GetSelection(), probabilities ? 0 : 1);

            EXPECT_EQ(dialog->colorsBox->GetId(), 1002);
            EXPECT_EQ(Utf8(dialog->colorsBox->GetLabel()), "Colors");
            EXPECT_EQ(dialog->miscBox->GetId(), 1005);
            EXPECT_EQ(Utf8(dialog->miscBox->GetLabel()), "Miscellaneous");
            EXPECT_EQ(dialog->btn_ColorSelV->GetId(), 1003);
            EXPECT_EQ(dialog->btn_ColorDeSelV->GetId(), 1004);
            for (wxButton* button : {dialog->btn_ColorSelV, dialog->btn_ColorDeSelV}) {
                EXPECT_EQ(Utf8(button->GetLabel()), "");
                EXPECT_EQ(button->GetSize(), wxSize(50, 20));
            }
            EXPECT_EQ(dialog->btn_ColorSelV->GetBackgroundColour(), wxColour(10, 20, 30));
            EXPECT_EQ(dialog->btn_ColorDeSelV->GetBackgroundColour(), wxColour(200, 210, 220));
            EXPECT_EQ(dialog->edt_LineWidth->GetId(), 1006);
            EXPECT_EQ(dialog->edt_FontSize->GetId(), 1007);
            EXPECT_EQ(dialog->edt_LineWidth->GetSize().x, 50);
            EXPECT_EQ(Utf8(dialog->edt_LineWidth->GetValue()), "3");
            EXPECT_EQ(Utf8(dialog->edt_FontSize->GetValue()), "-4");

            std::vector<std::string> labels;
            for (wxWindow* box :
                 {static_cast<wxWindow*>(dialog->colorsBox), static_cast<wxWindow*>(dialog->miscBox)})
                for (wxWindow* child : box->GetChildren())
                    if (auto* text = dynamic_cast<wxStaticText*>(child))
                        labels.push_back(Utf8(text->GetLabel()));
            EXPECT_EQ(labels,
                      (std::vector<std::string>{"Vertex color for selected path",
                                                "Color for the other vertices", "Line width", "Font size"}));
            auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
            EXPECT_NE(ok, nullptr);
            EXPECT_NE(dialog->FindWindow(wxID_CANCEL), nullptr);
            EXPECT_EQ(dialog->GetDefaultItem(), ok);
            ClickIn(dialog, wxID_CANCEL);
            return wxID_CANCEL;
        });
    }
}

// OK without a change writes all nine values, the default colours included, and leaves the window as it
// was.
TEST_F(OptionsTest, OkWithoutChangesWritesAllNine) {
    PretendLoaded();
    Options([](optionFrm* dialog) {
        ClickIn(dialog, wxID_OK);
        return wxID_OK;
    });
    const std::map<std::string, long> expected = {
        {"modIsQLV", 1},         {"colorSelV_red", 0},   {"colorSelV_green", 190},
        {"colorSelV_blue", 0},   {"colorDeSelV_red", 0}, {"colorDeSelV_green", 255},
        {"colorDeSelV_blue", 0}, {"lineWidth", 2},       {"fontSize", 6},
    };
    EXPECT_EQ(StoredSettings(), expected);
    EXPECT_EQ(Utf8(frm->edt_GraphFile->GetValue()), "/data/network.txt");
    EXPECT_TRUE(frm->btn_SearchPaths->IsEnabled());
    EXPECT_TRUE(frm->edt_Pathlength->IsEnabled());
    EXPECT_EQ(Utf8(frm->btn_LoadGraph->GetLabel()), "Load Network");
}

// Every field changed: the colours through the colour dialog, the numbers read like atoi.
TEST_F(OptionsTest, OkStoresWhatWasChosen) {
    struct Case {
        const char* lineWidth;
        const char* fontSize;
        int expectedLineWidth;
        int expectedFontSize;
    };
    const Case cases[] = {
        {" 12ab", "-3", 12, -3},
        {"abc", "", 0, 0},
        {"+7", " 0x10", 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lineWidth) + " / " + c.fontSize);
        wxColour initialSel, initialDeSel;
        Options([&](optionFrm* dialog) {
            wxTEST_DIALOG(ClickIn(dialog, 1003), ExpectColour(wxColour(255, 0, 128), &initialSel));
            wxTEST_DIALOG(ClickIn(dialog, 1004), ExpectColour(wxColour(1, 2, 3), &initialDeSel));
            dialog->edt_LineWidth->SetValue(c.lineWidth);
            dialog->edt_FontSize->SetValue(c.fontSize);
            ClickIn(dialog, wxID_OK);
            return wxID_OK;
        });
        const guiFrmApp& app = wxGetApp();
        EXPECT_EQ(app.colorSelV, wxColour(255, 0, 128));
        EXPECT_EQ(app.colorDeSelV, wxColour(1, 2, 3));
        EXPECT_EQ(app.lineWidth, c.expectedLineWidth);
        EXPECT_EQ(app.fontSize, c.expectedFontSize);
        const std::map<std::string, long> stored = StoredSettings();
        EXPECT_EQ(stored.at("colorSelV_red"), 255);
        EXPECT_EQ(stored.at("colorSelV_green"), 0);
        EXPECT_EQ(stored.at("colorSelV_blue"), 128);
        EXPECT_EQ(stored.at("colorDeSelV_red"), 1);
        EXPECT_EQ(stored.at("colorDeSelV_green"), 2);
        EXPECT_EQ(stored.at("colorDeSelV_blue"), 3);
        EXPECT_EQ(stored.at("lineWidth"), c.expectedLineWidth);
        EXPECT_EQ(stored.at("fontSize"), c.expectedFontSize);
    }
    // The colour dialog starts on the button's colour: on the second round, the colours stored before.
    // (The first round started on the colours the test began with.)
    Options([&](optionFrm* dialog) {
        wxColour initial;
        wxTEST_DIALOG(ClickIn(dialog, 1003), ExpectColour(wxColour(), &initial));
        EXPECT_EQ(initial, wxColour(255, 0, 128));
        EXPECT_EQ(dialog->btn_ColorSelV->GetBackgroundColour(), wxColour(255, 0, 128))
            << "a cancelled colour dialog keeps the button's colour";
        ClickIn(dialog, wxID_CANCEL);
        return wxID_CANCEL;
    });
}

TEST_F(OptionsTest, ModeSwitchBothWays) {
    guiFrmApp& app = wxGetApp();
    app.modIsQLV = true;
    struct Step {
        int selection;
        bool expectedMode;
        const char* label;
        const char* tip;
    };
    const Step steps[] = {
        {1, false, "Load Graph", "Loads the graph file to be searched in"},
        {0, true, "Load Network", "Loads the network file to be searched in"},
    };
    for (const Step& step : steps) {
        PretendLoaded();
        Options([&](optionFrm* dialog) {
            dialog->rbx_SoftwareUsage->SetSelection(step.selection);
            ClickIn(dialog, wxID_OK);
            return wxID_OK;
        });
        EXPECT_EQ(app.modIsQLV, step.expectedMode);
        EXPECT_EQ(StoredSettings().at("modIsQLV"), step.expectedMode ? 1 : 0);
        EXPECT_EQ(Utf8(frm->btn_LoadGraph->GetLabel()), step.label);
        EXPECT_EQ(Utf8(frm->btn_LoadGraph->GetToolTipText()), step.tip);
        EXPECT_EQ(Utf8(frm->edt_GraphFile->GetValue()), "");
        EXPECT_FALSE(frm->btn_SearchPaths->IsEnabled());
        for (wxWindow* control :
             {static_cast<wxWindow*>(frm->edt_Pathlength), static_cast<wxWindow*>(frm->rbt_EndSome),
              static_cast<wxWindow*>(frm->btn_LoadStartNodeFile)})
            EXPECT_FALSE(control->IsEnabled()) << Utf8(control->GetName());
        // The button has the width of its label.
        EXPECT_GE(frm->btn_LoadGraph->GetSize().x, frm->btn_LoadGraph->GetBestSize().x);
    }
}

// Cancel, Escape and the close box keep nothing, not even a colour already chosen; the next dialog shows
// the old settings.
TEST_F(OptionsTest, CancelEscapeAndCloseBoxStoreNothing) {
    const guiFrmApp& app = wxGetApp();
    const wxColour before = app.colorSelV;
    const std::vector<std::pair<const char*, std::function<void(optionFrm*)>>> ways = {
        {"Cancel", [](optionFrm* dialog) { ClickIn(dialog, wxID_CANCEL); }},
        {"Escape",
         [](optionFrm* dialog) {
             wxKeyEvent key(wxEVT_CHAR_HOOK);
             key.m_keyCode = WXK_ESCAPE;
             key.SetEventObject(dialog);
             dialog->GetEventHandler()->ProcessEvent(key);
         }},
        // A close box belongs to a window on the screen: the toolkit ignores a close request of a dialog
        // that is not shown.
        {"close box",
         [](optionFrm* dialog) {
             dialog->Show();
             dialog->Close();
         }},
    };
    for (const auto& [what, end] : ways) {
        SCOPED_TRACE(what);
        PretendLoaded();
        Options([&](optionFrm* dialog) {
            wxColour initial;
            wxTEST_DIALOG(ClickIn(dialog, 1003), ExpectColour(wxColour(9, 9, 9), &initial));
            dialog->rbx_SoftwareUsage->SetSelection(1);
            dialog->edt_LineWidth->SetValue("9");
            end(dialog);
            EXPECT_TRUE(dialog->IsBeingDeleted() || wxPendingDelete.Member(dialog)) << "destroyed";
            return wxID_CANCEL;
        });
        EXPECT_EQ(app.colorSelV, before);
        EXPECT_TRUE(app.modIsQLV);
        EXPECT_EQ(app.lineWidth, 2);
        EXPECT_TRUE(StoredSettings().empty());
        EXPECT_EQ(Utf8(frm->edt_GraphFile->GetValue()), "/data/network.txt");
        EXPECT_TRUE(frm->btn_SearchPaths->IsEnabled());
    }
    Options([&](optionFrm* dialog) {
        EXPECT_EQ(dialog->btn_ColorSelV->GetBackgroundColour(), before);
        EXPECT_EQ(Utf8(dialog->edt_LineWidth->GetValue()), "2");
        EXPECT_EQ(dialog->rbx_SoftwareUsage->GetSelection(), 0);
        ClickIn(dialog, wxID_CANCEL);
        return wxID_CANCEL;
    });
}

// A line width or font size of 0 or below draws the thinnest line and the smallest font, with no toolkit
// assertion (the test main fails the test on one): on the screen, zoomed, and exported.
TEST_F(OptionsTest, DrawingWithWidthAndFontOfZeroOrBelow) {
    ScopedWorkingDirectory cwd;
    Graph network = NetworkFrom("A B 0.9\nB C 0.8\nC D 0.5\nA D 0.3\n");
    guiFrmApp& app = wxGetApp();
    for (const int value : {0, -3}) {
        SCOPED_TRACE(value);
        Options([&](optionFrm* dialog) {
            dialog->edt_LineWidth->SetValue(wxString::Format("%d", value));
            dialog->edt_FontSize->SetValue(wxString::Format("%d", value));
            ClickIn(dialog, wxID_OK);
            return wxID_OK;
        });
        ASSERT_EQ(app.lineWidth, value);
        ASSERT_EQ(app.fontSize, value);

        ViewWindow view;
        view.Show(network, {0, 1, 2}, {1, 0, 0}, true, true);
        ASSERT_FALSE(view.Lines().empty());
        for (LineShape* line : view.Lines())
            EXPECT_EQ(line->GetPen().GetWidth(), 0) << "the thinnest line";
        for (EllipseShape* vertex : view.Vertices())
            EXPECT_EQ(vertex->GetFont().GetPointSize(), 1) << "the smallest font";
        view.canvas->Refresh();
        view.canvas->Update();
        view.canvas->Zoom(2);
        for (EllipseShape* vertex : view.Vertices())
            EXPECT_EQ(vertex->GetFont().GetPointSize(), 1);
        view.canvas->Update();
        PumpEvents(50);

        const std::filesystem::path picture = cwd.path() / "drawing.png";
        view.canvas->exportDialog->SetFilterIndex(1);
        wxTEST_DIALOG(view.canvas->ExportGraph(), ExpectFileChoice(picture.string()));
        wxImage image(picture.string(), wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk());
        EXPECT_GT(image.GetWidth(), 50);
        EXPECT_GT(image.GetHeight(), 50);
    }
}

} // namespace
