#include "gui_testing.h"

#include "guiFrm.h"
#include "loadNetFrm.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

bool PumpUntil(const std::function<bool()>& done, int timeout_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int ExpectFileChoice::OnInvoked(wxFileDialog* dialog) const {
    dialog->SetPath(path_);
    // GTK takes the folder over asynchronously; an open dialog never reports a path it has not shown,
    // so its GetPath() stays empty and the caller joins directory and name.
    PumpUntil([&] { return dialog->GetPath() == path_; }, 500);
    return wxID_OK;
}

int ExpectSaveChoice::OnInvoked(wxFileDialog* dialog) const {
    const int result = ExpectFileChoice::OnInvoked(dialog);
    dialog->SetFilterIndex(filter_);
    PumpEvents(100);
    return result;
}

void PumpEvents(int ms) {
    PumpUntil([] { return false; }, ms);
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lombix-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("cannot create a temporary directory");
        std::abort();
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        ADD_FAILURE() << "cannot write " << path;
}

namespace {

// The toolkit keeps one drawing context on the screen for the whole run, and cairo keeps a snapshot of
// what it read from a surface until the surface is marked as changed; without this every screenshot of
// a run would show the screen as the first one found it. Cairo is reached through the running process
// because its headers are not among the build's dependencies.
void MarkScreenChanged(wxScreenDC& screen) {
    using GetTarget = void* (*)(void*);
    using MarkDirty = void (*)(void*);
    const auto getTarget = reinterpret_cast<GetTarget>(dlsym(RTLD_DEFAULT, "cairo_get_target"));
    const auto markDirty = reinterpret_cast<MarkDirty>(dlsym(RTLD_DEFAULT, "cairo_surface_mark_dirty"));
    void* context = screen.GetHandle();
    if (getTarget && markDirty && context)
        markDirty(getTarget(context));
}

} // namespace

std::filesystem::path SaveScreenshot(wxWindow* window, const std::string& fileName) {
    const std::filesystem::path dir = LOMBIX_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    window->Raise();
    window->Refresh();
    window->Update();
    PumpEvents(300);

    const wxRect rect = window->GetScreenRect();
    wxBitmap bitmap(rect.width, rect.height, 24);
    {
        wxScreenDC screen;
        MarkScreenChanged(screen);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    const std::filesystem::path file = dir / fileName;
    if (!bitmap.ConvertToImage().SaveFile(file.string(), wxBITMAP_TYPE_PNG))
        ADD_FAILURE() << "cannot save " << file;
    return file;
}

guiFrm* NewMainWindow() {
    return new guiFrm(nullptr, 1, "Lombix Interaction Search", wxDefaultPosition, wxDefaultSize,
                      wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX |
                          wxRESIZE_BORDER);
}

void DestroyFrame(wxWindow* frame) {
    // The main window's column dialog has no parent; the close commands destroy it with the window.
    if (auto* main = dynamic_cast<guiFrm*>(frame); main && main->loadNetDialog)
        main->loadNetDialog->Destroy();
    frame->Destroy();
    PumpEvents(20);
}
