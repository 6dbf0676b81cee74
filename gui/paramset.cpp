/*
 * Gathers the search parameters from the main window and decides whether a search may start with
 * them. Reading comes first and judges nothing; checking then tests the stored values, but also
 * looks at the loaded graph and the vertex lists, which are not copied into the set. Both methods
 * use the application's main window without a null test, so it must exist.
 */
#include "paramset.h"

#include "graph.h"
#include "guiApp.h"
#include "guiFrm.h"
#include "util.h"

#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace {

// The limits are inclusive: a graph of exactly 32766 vertices and path lengths 2 and 31 pass.
constexpr unsigned MAX_VERTICES = 32766;
constexpr int MIN_PATH_LENGTH = 2;
constexpr int MAX_PATH_LENGTH = 31;

} // namespace

ParamSet::ParamSet()
    : path_length(8), num_colors(0), num_paths(50), filter(70.0), num_trials(0), success_probability(99.9),
      preheat_rounds(50), bounds_mode(Bounds::DYNPROG), bounds_depth(2) {}

void ParamSet::read_from_gui() {
    const guiFrm* frame = wxGetApp().frame;
    const std::string pathLength = frame->edt_Pathlength->GetValue().utf8_string();
    // An empty field leaves the member alone, so on a fresh set the constructor's value, such as 8
    // for the path length, stays in force.
    if (!pathLength.empty())
        path_length = parse_int(pathLength);
    const std::string numPaths = frame->edt_NumPaths->GetValue().utf8_string();
    if (!numPaths.empty())
        num_paths = parse_int(numPaths);
    const std::string filterText = frame->edt_Filter->GetValue().utf8_string();
    if (!filterText.empty())
        filter = parse_double(filterText);
    const std::string probability = frame->edt_SuccessProb->GetValue().utf8_string();
    if (!probability.empty())
        success_probability = parse_double(probability);
    const std::string graphFile = frame->edt_GraphFile->GetValue().utf8_string();
    if (!graphFile.empty())
        graph_file = graphFile;
}

bool ParamSet::check() {
    const guiFrmApp& app = wxGetApp();
    wxString message = "The following error(s) occurred:\n";
    bool failed = false;
    // Collects a problem without returning, so the tests after it still run and the user sees them
    // together.
    const auto fail = [&](const wxString& text) {
        message += text;
        failed = true;
    };

    if (graph_file.empty())
        fail("No graphfile specified.\n");
    // The Search button is enabled only while a network is loaded.
    if (app.graph != nullptr && app.graph->num_vertices() > MAX_VERTICES)
        fail(wxString::Format("Graph has%u vertices, but only%d supported.\n", app.graph->num_vertices(),
                              int(MAX_VERTICES)));
    if (path_length < MIN_PATH_LENGTH)
        fail("Path length must be >= 2.\n");
    if (path_length > MAX_PATH_LENGTH)
        fail(wxString::Format("Path length must be <= %u.\n", unsigned(MAX_PATH_LENGTH)));
    // With a path length of 8 this gives 8 colours. A count that is already nonzero is kept, so
    // checking the same set again does not follow a changed path length.
    if (num_colors == 0)
        num_colors = unsigned(path_length);
    if (num_paths < 1)
        fail("Number of result-paths must be >= 1.\n");
    if (filter < 0 || filter > 100)
        fail("Filter value must be between 0 and 100.\n");
    if (success_probability < 0 || success_probability > 100)
        fail("Success probability must be between 0 and 100.\n");
    // An empty list matters only while "some" is selected; otherwise it is ignored.
    if (app.frame->rbt_StartSome->GetValue() && app.frame->lbx_StartNodes->IsEmpty())
        fail("Start vertices are set to 'some', but list is empty.\n");
    if (app.frame->rbt_EndSome->GetValue() && app.frame->lbx_EndNodes->IsEmpty())
        fail("End vertices are set to 'some', but list is empty.\n");

    if (!failed)
        return true;
    // The modal box holds up the caller until it is dismissed, and only then does false come back.
    wxMessageDialog box(app.frame, message, "Some errors occured", wxOK | wxICON_EXCLAMATION);
    box.ShowModal();
    return false;
}
