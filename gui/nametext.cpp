/*
 * Converts names between bytes and control text.
 */
#include "nametext.h"

#include <cstring>

wxString NameToText(const std::string& name) {
    // FromUTF8 gives an empty string for invalid bytes, so empty text from a non-empty name means
    // failure.
    const wxString text = wxString::FromUTF8(name.data(), name.size());
    if (text.empty() && !name.empty())
        return wxString::From8BitData(name.data(), name.size());
    return text;
}

wxString NameToText(const char* name) {
    if (!name)
        return wxString();
    return NameToText(std::string(name));
}

std::string TextToName(const wxString& text) { return text.utf8_string(); }
