// Saving a result list and loading one: the dialogs, the grid and the network around the file format of
// resultfile.h.
#include "chosenpath.h"
#include "graph.h"
#include "guiApp.h"
#include "guiFrm.h"
#include "loadNetFrm.h"
#include "nametext.h"
#include "resultfile.h"
#include "resultlist.h"
#include "util.h"

#include <wx/file.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

void ShowMessage(const char* text, const char* caption, long style) {
    wxMessageDialog message(nullptr, text, caption, style);
    message.ShowModal();
}

void ShowFileError(ResultFileError error) {
    // A file that is not a result list is a warning, a wrong number of rows an error.
    ShowMessage(ResultFileMessage(error), "Error",
                error == ResultFileError::FormatIncorrect ? wxICON_EXCLAMATION : wxICON_ERROR);
}

// True when the file at `path` was last modified after the file at `than`; false when either time cannot
// be read.
bool ModifiedAfter(const wxString& path, const wxString& than) {
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(std::filesystem::path(path.fn_str().data()),
                                                           error);
    if (error)
        return false;
    const auto reference = std::filesystem::last_write_time(std::filesystem::path(than.fn_str().data()),
                                                            error);
    return !error && modified > reference;
}

// The whole content of `path`; empty when it cannot be read.
std::string ReadBytes(const wxString& path) {
    std::ifstream in(path.fn_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

void ResultList::SaveList() {
    if (saveDialog->ShowModal() != wxID_OK)
        return;
    if (!paths || !graph || GetNumberRows() == 0)
        return;
    const int filter = saveDialog->GetFilterIndex();
    const wxString path = wxString::FromUTF8(ResultFileName(ChosenPath(*saveDialog).utf8_string(), filter));

    // The cells are written as the numbers the row is drawn with: a cell's text as it stands (empty, or
    // holding a blank) would shift the fields, and the file would not load again.
    ResultFile file;
    file.modIsQLV = modIsQLV;
    file.graphFile = graphFile.utf8_string();
    const int k = PathLength();
    int row = 0;
    for (auto entry = paths->entries.begin(); entry != paths->end() && row < GetNumberRows();
         ++entry, ++row) {
        ResultFileRow line;
        line.path = entry->path;
        line.weight = entry->weight;
        line.selected = parse_int(GetCellValue(row, k + 1).utf8_string()) == 1 ? 1 : 0;
        line.param.maxDistCon = static_cast<std::uint32_t>(parse_int(GetCellValue(row, k + 2).utf8_string()));
        line.param.maxDistUncon = static_cast<std::uint32_t>(
            parse_int(GetCellValue(row, k + 3).utf8_string()));
        line.param.minProb = static_cast<float>(parse_double(GetCellValue(row, k + 4).utf8_string()));
        file.rows.push_back(std::move(line));
    }
    const std::string text = WritesCsv(filter) ? FormatResultCsv(file, *graph) : FormatResultFile(file);

    wxLogNull quiet; // a file that cannot be created is left alone without a word
    wxFile out;
    // A result list is data: readable by all, writable by its owner, less what the umask takes.
    if (!out.Create(path, true, wxS_IRUSR | wxS_IWUSR | wxS_IRGRP | wxS_IROTH))
        return;
    out.Write(text.data(), text.size());
    out.Close();
}

bool ResultList::LoadList() {
    if (loadDialog->ShowModal() != wxID_OK)
        return false;
    const wxString listFile = ChosenPath(*loadDialog);
    ResultFile file;
    if (const ResultFileError error = ParseResultFile(ReadBytes(listFile), file);
        error != ResultFileError::None) {
        ShowFileError(error);
        return false;
    }
    modIsQLV = file.modIsQLV;
    graphFile = NameToText(file.graphFile);

    if (!wxFileExists(graphFile)) {
        wxMessageDialog warning(nullptr,
                                "This result list corresponds to the graph file\n" + graphFile +
                                    "\nwhich does not exist anymore.\nPlease specify the new location!",
                                "Warning", wxICON_EXCLAMATION);
        warning.ShowModal();
        guiFrm* frame = MainWindow();
        if (!frame || frame->fileDialog->ShowModal() != wxID_OK)
            return false;
        graphFile = ChosenPath(*frame->fileDialog);
    }
    // The file holds vertex numbers, which name proteins only through the network file as it was: the
    // same interactions in another order would name others.
    if (ModifiedAfter(graphFile, listFile)) {
        wxMessageDialog question(nullptr,
                                 "The network file\n" + graphFile +
                                     "\nhas changed since this list was saved, so its vertex numbers may "
                                     "now name other proteins.\nLoad the list anyway?",
                                 "Warning", wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION);
        if (question.ShowModal() != wxID_YES)
            return false;
    }

    // The network is read again with the current column settings; the column dialog is not shown.
    std::unique_ptr<Graph> network = read_network_file(graphFile, !modIsQLV, wxICON_ERROR);
    if (!network)
        return false; // after its message
    // A path through a vertex the network lacks: the network file has changed since, or it is another one.
    if (const ResultFileError error = CheckVertexIds(file, network->num_vertices());
        error != ResultFileError::None) {
        ShowFileError(error);
        return false;
    }

    paths = std::make_unique<PathSet>(ResultPathSet(file));
    graph = network.get();
    // Like every network that has been current, it lives for the run: the graph tab's drawing keeps
    // pointing to it after the list is gone.
    wxGetApp().networks.push_back(std::move(network));

    // The rows keep the tick and the parameters read with their path. The set drops a row that repeats
    // another's path (a list saved before it kept one row per path), so the file's order of rows is not
    // always the list's.
    std::vector<unsigned> selections;
    std::vector<PathParam> params;
    std::vector<bool> used(file.rows.size(), false);
    for (auto entry = paths->entries.begin(); entry != paths->end(); ++entry)
        for (std::size_t i = 0; i < file.rows.size(); ++i)
            if (!used[i] && file.rows[i].path == entry->path &&
                std::memcmp(&file.rows[i].weight, &entry->weight, sizeof(float)) == 0) {
                used[i] = true;
                selections.push_back(file.rows[i].selected);
                params.push_back(file.rows[i].param);
                break;
            }
    guiFrm* frame = MainWindow();
    if (frame)
        frame->AddGraphTab(frame->ntbGraphs);
    CreateList();
    SetSelections(selections);
    SetParams(params);
    // The ticks read count as ticks set by hand: their paths join the new graph tab's drawing, and row 0
    // is drawn again with them and with its own parameters.
    TickLoadedRows();
    return true;
}
