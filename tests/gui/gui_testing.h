// Shared setup of the GUI tests: the modal-dialog hook, event pumping, temporary directories, screenshots
// and a fresh main window.
//
// Every GUI test executable runs with the application started (its main window shown), a temporary HOME
// and a system-wide settings file of its own, and a guard that fails the test and cancels any modal
// dialog shown outside wxTEST_DIALOG, so that nothing ever waits for a user.
#pragma once

#include <gtest/gtest.h>

#define wxTEST_DIALOG_HOOK_CLASS LombixModalHook
#include <wx/testing.h>

#include <filesystem>
#include <functional>
#include <string>

class guiFrm;
class wxWindow;

// The hook of wxTEST_DIALOG: a dialog that none of the expectations answers fails the test and is
// cancelled instead of being shown.
class LombixModalHook : public wxTestingModalHook {
public:
    using wxTestingModalHook::wxTestingModalHook;

protected:
    int Enter(wxDialog* dialog) override {
        const int result = wxTestingModalHook::Enter(dialog);
        return result == wxID_NONE ? wxID_CANCEL : result;
    }
    void ReportFailure(const wxString& message) override { ADD_FAILURE() << message.utf8_string(); }
};

// Answers a file dialog with OK and the chosen file `path`, as a user's choice leaves it: the dialog's
// GetPath() is the chosen file. The toolkit's own wxExpectModal<wxFileDialog> only sets the name and the
// directory, which GTK applies later, so a save dialog would report the file in the folder shown before.
class ExpectFileChoice : public wxExpectModalBase<wxFileDialog> {
public:
    explicit ExpectFileChoice(const wxString& path) : path_(path) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override;

private:
    wxString path_;
};

// A save dialog answered like ExpectFileChoice, then with the filter `filter` chosen. In this order: the
// toolkit's dialog picks the filter that matches the extension of a path it is given.
class ExpectSaveChoice : public ExpectFileChoice {
public:
    ExpectSaveChoice(const wxString& path, int filter) : ExpectFileChoice(path), filter_(filter) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override;

private:
    int filter_;
};

// Handles pending events until `done` holds or `timeout_ms` has passed; returns `done()`. The display
// answers size and paint requests asynchronously, so a test waits for their effect, not for a time.
bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 3000);

// Handles pending events for about `ms` milliseconds.
void PumpEvents(int ms = 100);

// A new empty directory, removed with its contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes `text` into the file `path`, replacing it.
void WriteFile(const std::filesystem::path& path, const std::string& text);

// Saves what the screen shows of `window` (a shown top-level window) as a PNG file in the directory
// LOMBIX_SCREENSHOT_DIR of the build tree; returns the file's path. Look at it.
std::filesystem::path SaveScreenshot(wxWindow* window, const std::string& fileName);

// A main window built as start-up builds it, not shown. Destroy it with DestroyFrame.
guiFrm* NewMainWindow();
void DestroyFrame(wxWindow* frame);

// The HOME and system-wide settings file the test executable runs with.
const std::filesystem::path& TestHome();
const std::filesystem::path& TestSystemSettings();
