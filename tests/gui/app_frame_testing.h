// Shared by the tests of the network load, the vertex lists and the search parameters: a fresh main
// window that is, for one test, the application's main window, and expectations for the message boxes
// and the column dialog that record what was shown.
#pragma once

#include "gui_testing.h"

#include "guiApp.h"
#include "guiFrm.h"
#include "loadNetFrm.h"

#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <array>
#include <string>
#include <vector>

inline std::string Utf8(const wxString& s) { return s.utf8_string(); }

// A network file's text: a chain v0 - v1 - ... - v(n-1) with probabilities falling from 0.95, and one side
// vertex s_i on each chain vertex, so that a neighbourhood is more than the path.
inline std::string ChainNetwork(unsigned n) {
    std::string text;
    for (unsigned i = 0; i + 1 < n; ++i)
        text += "v" + std::to_string(i) + " v" + std::to_string(i + 1) + " " +
                std::to_string(0.95 - 0.01 * i) + "\n";
    for (unsigned i = 0; i < n; ++i)
        text += "v" + std::to_string(i) + " s" + std::to_string(i) + " 0.5\n";
    return text;
}

// What a message box showed. The toolkit adds wxOK to a style that has no button of its own, so a box
// made with wxICON_EXCLAMATION alone reports wxICON_EXCLAMATION | wxOK.
struct ShownMessage {
    std::string text;
    std::string caption;
    long style = 0;
};

// Answers a message box with `answer` and notes what it showed in `shown`.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    ExpectMessage(ShownMessage* shown, int answer = wxID_OK) : shown_(shown), answer_(answer) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        *shown_ = {Utf8(dialog->GetMessage()), Utf8(dialog->GetCaption()), dialog->GetMessageDialogStyle()};
        return answer_;
    }

private:
    ShownMessage* shown_;
    int answer_;
};

// Answers the column dialog: types the given texts (a missing one keeps the field's text), then clicks
// OK or Cancel through the dialog's event table. The texts the dialog showed on entry land in `shown`.
class ExpectColumns : public wxExpectModalBase<loadNetFrm, ExpectColumns> {
public:
    // Vertex 1, vertex 2, weight, skipped lines; null keeps the field's text.
    using Texts = std::array<const char*, 4>;

    explicit ExpectColumns(bool ok, Texts texts = {}, std::array<std::string, 4>* shown = nullptr)
        : ok_(ok), texts_(texts), shown_(shown) {}

protected:
    int OnInvoked(loadNetFrm* dialog) const override {
        wxTextCtrl* fields[] = {dialog->edt_ColVertex1, dialog->edt_ColVertex2, dialog->edt_ColWeight,
                                dialog->edt_SkipLines};
        for (size_t i = 0; i < 4; ++i) {
            if (shown_)
                (*shown_)[i] = Utf8(fields[i]->GetValue());
            if (texts_[i])
                fields[i]->SetValue(wxString::FromUTF8(texts_[i]));
        }
        const int id = ok_ ? wxID_OK : wxID_CANCEL;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog->FindWindow(id));
        dialog->GetEventHandler()->ProcessEvent(click);
        return id;
    }

private:
    bool ok_;
    Texts texts_;
    std::array<std::string, 4>* shown_;
};

// A shown main window that is the application's main window for one test; the application's network,
// file name, mode and column settings are put back afterwards.
class AppFrameTest : public testing::Test {
protected:
    void SetUp() override {
        guiFrmApp& app = wxGetApp();
        saved_ = {app.frame,  app.graph,    app.networkFile,
                  app.loadOk, app.modIsQLV, {app.colVertex1, app.colVertex2, app.colWeight, app.skipLines}};
        frm = NewMainWindow();
        frm->Show();
        app.frame = frm;
    }
    void TearDown() override {
        guiFrmApp& app = wxGetApp();
        app.frame = saved_.frame;
        app.graph = saved_.graph;
        app.networkFile = saved_.networkFile;
        app.loadOk = saved_.loadOk;
        app.modIsQLV = saved_.modIsQLV;
        app.colVertex1 = saved_.columns[0];
        app.colVertex2 = saved_.columns[1];
        app.colWeight = saved_.columns[2];
        app.skipLines = saved_.columns[3];
        DestroyFrame(frm);
    }

    // Clicks the main window's button with `id`: the click starts at the button and rises to the
    // window's event table.
    void Click(int id) {
        wxWindow* button = frm->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    guiFrm* frm = nullptr;
    TempDir dir;

private:
    struct Saved {
        guiFrm* frame;
        Graph* graph;
        wxString networkFile;
        bool loadOk;
        bool modIsQLV;
        std::array<int, 4> columns;
    } saved_{};
};
