// The start and end vertex lists: the Add, Remove and File commands of a vertex page and the reader of
// vertex-list files. The list box is the only store of a list's names.
#pragma once

#include <wx/string.h>

#include <string>

class wxFileDialog;
class wxListBox;
class wxRadioButton;
class wxTextCtrl;
class wxWindow;

// The controls of one vertex page.
struct VertexListControls {
    wxTextCtrl* field;   // the name to add
    wxListBox* list;     // the names, row 0 first
    wxRadioButton* some; // "Some vertices:"
};

// Add: appends the field's text unless the list holds it in any letter case, clears the field and
// switches "Some vertices:" on. A name the current network lacks is added only when the user says so;
// `parent` is the question's parent window.
void add_vertex(const VertexListControls& page, wxWindow* parent);

// Remove: deletes the selected rows and leaves no row selected.
void remove_selected_vertices(const VertexListControls& page);

// File: asks for a file with `dialog`, replaces the list with the file's names and switches
// "Some vertices:" on, also when the file could not be read.
void load_vertex_file(const VertexListControls& page, wxFileDialog* dialog);

// Appends the names of the vertex-list file `path` (bytes, as the file system takes them) to `list`:
// one name per line, "#" starts a comment, blanks around a name are dropped and lines left empty are
// skipped. A line with a blank inside its name ends reading with a message; the rows before it stay.
// Names the current network lacks are listed in one question at the end and removed on No.
// Linear in the file size.
void read_vertex_file(const std::string& path, wxListBox* list);
