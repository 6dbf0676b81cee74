// Vertex names and Graphviz texts are bytes; the controls show them as text.
#pragma once

#include <wx/string.h>

#include <string>

// Bytes that are valid UTF-8 read as UTF-8, any other byte string byte by byte as Latin-1, so that no
// name is lost. A null pointer gives the empty text. Linear in the length.
wxString NameToText(const std::string& name);
wxString NameToText(const char* name);

// A typed or listed name as the bytes the network's names are compared with (UTF-8).
std::string TextToName(const wxString& text);
