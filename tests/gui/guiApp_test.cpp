// Start-up and the settings store.
#include "gui_testing.h"

#include "guiApp.h"
#include "guiFrm.h"

#include <wx/fileconf.h>

#include <clocale>
#include <locale>
#include <map>
#include <memory>
#include <optional>

namespace {

// The six style bits tested one by one are those of wxDEFAULT_FRAME_STYLE except wxCLIP_CHILDREN,
// which has to be absent. Changing the frame to the plain default style therefore fails the last
// check.
TEST(StartUp, ShowsTheMainWindowAsTopWindow) {
    guiFrmApp& app = wxGetApp();
    ASSERT_NE(app.frame, nullptr);
    EXPECT_EQ(wxTheApp->GetTopWindow(), app.frame);
    EXPECT_TRUE(app.frame->IsShown());
    EXPECT_EQ(app.frame->GetTitle(), "Lombix Interaction Search");
    EXPECT_EQ(app.frame->GetId(), 1);
    EXPECT_EQ(app.frame->GetName(), "frame");
    const long style = app.frame->GetWindowStyleFlag();
    for (long flag : {wxCAPTION, wxSYSTEM_MENU, wxMINIMIZE_BOX, wxMAXIMIZE_BOX, wxCLOSE_BOX, wxRESIZE_BORDER})
        EXPECT_TRUE(style & flag) << "style flag " << flag;
    EXPECT_FALSE(style & wxCLIP_CHILDREN);
}

// Reads the one application object that the whole process shares, so it holds only while no
// earlier test has left a network or other column choices in it.
TEST(StartUp, LeavesTheNetworkStateEmpty) {
    const guiFrmApp& app = wxGetApp();
    EXPECT_EQ(app.graph, nullptr);
    EXPECT_TRUE(app.networkFile.empty());
    EXPECT_FALSE(app.loadOk);
    EXPECT_EQ(app.colVertex1, 1);
    EXPECT_EQ(app.colVertex2, 2);
    EXPECT_EQ(app.colWeight, 3);
    EXPECT_EQ(app.skipLines, 0);
}

TEST(StartUp, NumbersUseTheClassicLocale) {
    // The C++ global locale and the C library's are checked separately because setlocale alone
    // leaves the C++ one as it was. Under a locale with a decimal comma, text such as "0.9" could
    // be read or written differently. Passing nullptr queries without changing anything.
    EXPECT_EQ(std::locale().name(), "C");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

// The settings as LoadConfig leaves them in the application object.
struct Settings {
    bool modIsQLV;
    wxColour colorSelV;
    wxColour colorDeSelV;
    int lineWidth;
    int fontSize;
};

// Compares all five fields. A setting added to the struct must also be added here, in the output
// operator and in SettingsTest::Load, or a difference in it goes unnoticed.
bool operator==(const Settings& a, const Settings& b) {
    return a.modIsQLV == b.modIsQLV && a.colorSelV == b.colorSelV && a.colorDeSelV == b.colorDeSelV &&
           a.lineWidth == b.lineWidth && a.fontSize == b.fontSize;
}

// GoogleTest prints both sides of a failed EXPECT_EQ through this operator.
std::ostream& operator<<(std::ostream& out, const Settings& s) {
    return out << "{modIsQLV " << s.modIsQLV << ", colorSelV " << s.colorSelV.GetAsString().utf8_string()
               << ", colorDeSelV " << s.colorDeSelV.GetAsString().utf8_string() << ", lineWidth "
               << s.lineWidth << ", fontSize " << s.fontSize << "}";
}

const Settings DEFAULTS{true, wxColour(0, 190, 0), wxColour(0, 255, 0), 2, 6};

// Every entry of a settings file, as "group/name" -> value; nullopt when the file does not exist.
std::optional<std::map<std::string, std::string>> Entries(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file))
        return std::nullopt;
    // Only the local file is opened, so values from a system-wide file can't mix into the result.
    wxFileConfig config(wxEmptyString, wxEmptyString, file.string(), wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    std::map<std::string, std::string> entries;
    wxString group;
    long groupCookie;
    // Goes one level deep: entries of a group nested inside another group are not collected.
    for (bool moreGroups = config.GetFirstGroup(group, groupCookie); moreGroups;
         moreGroups = config.GetNextGroup(group, groupCookie)) {
        config.SetPath("/" + group);
        wxString name;
        long cookie;
        for (bool more = config.GetFirstEntry(name, cookie); more; more = config.GetNextEntry(name, cookie))
            entries[(group + "/" + name).utf8_string()] = config.Read(name, wxEmptyString).utf8_string();
        // Enumeration works on the current path, so the root must be restored before GetNextGroup
        // continues with the outer cookie.
        config.SetPath("/");
    }
    wxString name;
    long cookie;
    // Entries outside any group get a key without a slash, so a value written to the wrong place
    // still shows up when whole maps are compared.
    for (bool more = config.GetFirstEntry(name, cookie); more; more = config.GetNextEntry(name, cookie))
        entries[name.utf8_string()] = config.Read(name, wxEmptyString).utf8_string();
    return entries;
}

// Runs LoadConfig against a fresh per-user file and system-wide file holding the given texts (no text:
// no file), then puts the test executable's own settings files back.
class SettingsTest : public testing::Test {
protected:
    Settings Load(const char* systemText, const char* userText) {
        // A new directory for each call keeps files of an earlier Load out of this one, which
        // matters when a test loops over several cases.
        dir = std::make_unique<TempDir>();
        if (systemText)
            WriteFile(dir->path() / "LOMBIX.conf", systemText);
        // Made even without a user text, so that LoadConfig has a home directory in which to
        // create the file.
        std::filesystem::create_directories(dir->path() / "home");
        if (userText)
            WriteFile(UserFile(), userText);
        // Both locations must be redirected before LoadConfig runs, since it looks for its files
        // there.
        setenv("HOME", (dir->path() / "home").c_str(), 1);
        SetSystemSettingsFile((dir->path() / "LOMBIX.conf").string());

        guiFrmApp& app = wxGetApp();
        app.LoadConfig();
        // Copied out for the comparison. Only the file locations are put back below; the
        // application object keeps the loaded values.
        Settings loaded{app.modIsQLV, app.colorSelV, app.colorDeSelV, app.lineWidth, app.fontSize};

        setenv("HOME", TestHome().c_str(), 1);
        SetSystemSettingsFile(TestSystemSettings().string());
        return loaded;
    }
    // The per-user file of the last Load.
    std::filesystem::path UserFile() const { return dir->path() / "home" / ".LOMBIX"; }

    // Null until the first Load, so UserFile may only be called after one. The directory outlives
    // the call so that a test can inspect what was written.
    std::unique_ptr<TempDir> dir;
};

// The maps must match exactly, so a default colour written to the file would fail the test.
TEST_F(SettingsTest, FirstRunTakesTheDefaultsAndWritesExactlyThreeValues) {
    EXPECT_EQ(Load(nullptr, nullptr), DEFAULTS);
    const std::map<std::string, std::string> written{
        {"General/modIsQLV", "1"}, {"General/lineWidth", "2"}, {"General/fontSize", "6"}};
    EXPECT_EQ(Entries(UserFile()), written);
}

// One row per stored per-user file: what LoadConfig makes of it and what the file holds afterwards.
struct StoredCase {
    const char* what;
    const char* user;
    Settings expected;
    // The complete contents, not just the changes: a value in use may differ from the stored one,
    // as mode 7 loads as true yet stays 7 in the file.
    std::map<std::string, std::string> afterwards;
};

TEST_F(SettingsTest, StoredValues) {
    const std::map<std::string, std::string> complete{
        {"General/modIsQLV", "1"}, {"General/lineWidth", "2"}, {"General/fontSize", "6"}};
    // The red part decides whether a stored colour counts; missing green or blue parts then come
    // from the default, so red 255 alone gives (255, 190, 0). Parts are reduced modulo 256: 300
    // becomes 44, -1 becomes 255 and 511 becomes 255. The wrapped colorDeSelV, 256, 511, -256,
    // thus equals the default (0, 255, 0).
    const StoredCase cases[] = {
        {"weight mode",
         "[General]\nmodIsQLV=0\nlineWidth=2\nfontSize=6\n",
         {false, wxColour(0, 190, 0), wxColour(0, 255, 0), 2, 6},
         {{"General/modIsQLV", "0"}, {"General/lineWidth", "2"}, {"General/fontSize", "6"}}},
        {"any non-zero mode is Quelvar",
         "[General]\nmodIsQLV=7\nlineWidth=2\nfontSize=6\n",
         DEFAULTS,
         {{"General/modIsQLV", "7"}, {"General/lineWidth", "2"}, {"General/fontSize", "6"}}},
        {"a red part alone",
         "[General]\nmodIsQLV=1\ncolorSelV_red=255\nlineWidth=2\nfontSize=6\n",
         {true, wxColour(255, 190, 0), wxColour(0, 255, 0), 2, 6},
         {{"General/modIsQLV", "1"},
          {"General/colorSelV_red", "255"},
          {"General/lineWidth", "2"},
          {"General/fontSize", "6"}}},
        {"green and blue without red are not read",
         "[General]\nmodIsQLV=1\ncolorDeSelV_green=1\ncolorDeSelV_blue=2\nlineWidth=2\nfontSize=6\n",
         DEFAULTS,
         {{"General/modIsQLV", "1"},
          {"General/colorDeSelV_green", "1"},
          {"General/colorDeSelV_blue", "2"},
          {"General/lineWidth", "2"},
          {"General/fontSize", "6"}}},
        {"colour parts wrap",
         "[General]\ncolorSelV_red=300\ncolorSelV_green=-1\ncolorSelV_blue=7\n"
         "colorDeSelV_red=256\ncolorDeSelV_green=511\ncolorDeSelV_blue=-256\n",
         {true, wxColour(44, 255, 7), wxColour(0, 255, 0), 2, 6},
         {{"General/colorSelV_red", "300"},
          {"General/colorSelV_green", "-1"},
          {"General/colorSelV_blue", "7"},
          {"General/colorDeSelV_red", "256"},
          {"General/colorDeSelV_green", "511"},
          {"General/colorDeSelV_blue", "-256"},
          {"General/modIsQLV", "1"},
          {"General/lineWidth", "2"},
          {"General/fontSize", "6"}}},
        {"sizes are used without a range check",
         "[General]\nmodIsQLV=1\nlineWidth=0\nfontSize=-3\n",
         {true, wxColour(0, 190, 0), wxColour(0, 255, 0), 0, -3},
         {{"General/modIsQLV", "1"}, {"General/lineWidth", "0"}, {"General/fontSize", "-3"}}},
        {"values that are no numbers are rewritten",
         "[General]\nmodIsQLV=yes\nlineWidth=wide\nfontSize=1.5\n", DEFAULTS, complete},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Load comes first because it creates the directory that UserFile points into.
        EXPECT_EQ(Load(nullptr, c.user), c.expected);
        EXPECT_EQ(Entries(UserFile()), c.afterwards);
    }
}

TEST_F(SettingsTest, SystemWideValuesAreUsedButNotCopied) {
    const char* system = "[General]\nmodIsQLV=0\ncolorSelV_red=10\ncolorSelV_green=20\ncolorSelV_blue=30\n"
                         "colorDeSelV_red=40\nlineWidth=5\nfontSize=9\n";
    EXPECT_EQ(Load(system, nullptr), (Settings{false, wxColour(10, 20, 30), wxColour(40, 255, 0), 5, 9}));
    const std::optional<std::map<std::string, std::string>> user = Entries(UserFile());
    // A missing file and an empty one both pass. The message is evaluated only on failure, when
    // the optional is known to hold a map.
    EXPECT_TRUE(!user || user->empty()) << "the per-user file gained " << user->size() << " entries";
}

TEST_F(SettingsTest, PerUserValuesShadowSystemWideOnes) {
    const char* system =
        "[General]\nmodIsQLV=0\ncolorSelV_red=10\ncolorSelV_green=20\nlineWidth=5\nfontSize=9\n";
    const char* user = "[General]\nmodIsQLV=1\ncolorSelV_green=99\nfontSize=12\n";
    // Merging is per entry, even within one colour: red 10 comes from the system file, green 99
    // from the user's and blue 0 from the default. Line width 5 is found system-wide, so it is not
    // added to the user's file.
    EXPECT_EQ(Load(system, user), (Settings{true, wxColour(10, 99, 0), wxColour(0, 255, 0), 5, 12}));
    const std::map<std::string, std::string> unchanged{
        {"General/modIsQLV", "1"}, {"General/colorSelV_green", "99"}, {"General/fontSize", "12"}};
    EXPECT_EQ(Entries(UserFile()), unchanged);
}

TEST_F(SettingsTest, ARedPartOnlyInTheSystemFileMakesThePerUserPartsCount) {
    // Red 1 from the system file switches the colour on, blue 2 is then taken from the user's
    // file, and green, stored in neither, stays at 255.
    EXPECT_EQ(Load("[General]\ncolorDeSelV_red=1\n", "[General]\ncolorDeSelV_blue=2\n").colorDeSelV,
              wxColour(1, 255, 2));
}

} // namespace
