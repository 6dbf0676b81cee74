#include "vertexlist.h"

#include "graph.h"
#include "guiApp.h"
#include "chosenpath.h"
#include "nametext.h"
#include "util.h"

#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <fstream>
#include <vector>

namespace {

// True when a network is loaded and it has no vertex of exactly this name.
bool NetworkLacks(const std::string& name) {
    const Graph* graph = wxGetApp().graph;
    return graph != nullptr && graph->lookup_vertex(name) == nullptr;
}

} // namespace

void add_vertex(const VertexListControls& page, wxWindow* parent) {
    const wxString text = page.field->GetValue();
    if (text.empty())
        return;
    if (NetworkLacks(TextToName(text))) {
        wxMessageDialog question(parent,
                                 "The current loaded network does not contain the node '" + text + "'. " +
                                     "Do you really want to add it to the list?",
                                 "Error", wxYES_NO | wxICON_EXCLAMATION);
        if (question.ShowModal() != wxID_YES)
            return;
    }
    // The list box's own search ignores letter case, unlike the network's names.
    if (page.list->FindString(text) == wxNOT_FOUND)
        page.list->Append(text);
    page.field->Clear();
    page.some->SetValue(true);
}

void remove_selected_vertices(const VertexListControls& page) {
    wxArrayInt selected;
    page.list->GetSelections(selected);
    selected.Sort([](int* a, int* b) { return *a - *b; });
    // From the highest index down, so that the indices not yet deleted stay valid.
    for (size_t i = selected.size(); i-- > 0;)
        page.list->Delete(unsigned(selected[i]));
    // GTK selects the row that moves into the gap; a second Remove would delete it unasked.
    page.list->SetSelection(wxNOT_FOUND);
}

void load_vertex_file(const VertexListControls& page, wxFileDialog* dialog) {
    if (dialog->ShowModal() != wxID_OK)
        return;
    page.list->Clear();
    read_vertex_file(std::string(ChosenPath(*dialog).fn_str()), page.list);
    page.some->SetValue(true);
}

void read_vertex_file(const std::string& path, wxListBox* list) {
    std::ifstream in(path);
    if (!in) {
        wxMessageDialog message(nullptr, "Cannot open file " + NameToText(path) + ".", "Error",
                                wxICON_EXCLAMATION);
        message.ShowModal();
        return;
    }

    std::vector<unsigned> missingRows;
    wxString question = "The current loaded network does not contain the following node(s):\n\n";
    const VertexNames read = read_vertex_names(in);
    for (const std::string& name : read.names) {
        const wxString text = NameToText(name);
        if (NetworkLacks(name)) {
            if (!missingRows.empty())
                question += ", ";
            question += text;
            missingRows.push_back(list->GetCount());
        }
        list->Append(text);
    }
    // The names before a bad line stay in the list, unasked.
    if (read.syntax_error_line) {
        wxMessageDialog message(
            nullptr,
            wxString::Format("Syntax error in line %u while reading ", read.syntax_error_line) +
                NameToText(path) + ".",
            "Syntax error!", wxICON_EXCLAMATION);
        message.ShowModal();
        return;
    }

    if (!missingRows.empty()) {
        question += "\n\nDo you really want to add it/them?";
        wxMessageDialog ask(list, question, "Error", wxYES_NO | wxICON_EXCLAMATION);
        if (ask.ShowModal() != wxID_YES) {
            for (size_t i = missingRows.size(); i-- > 0;)
                list->Delete(missingRows[i]);
        }
    }
}
