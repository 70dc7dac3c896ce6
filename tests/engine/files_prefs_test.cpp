/*
 * Tests file handling, the choice of data folder and the preference store against a real temporary
 * folder. The fixture points DataFolder at a fresh folder, makes PlayerPrefs forget what it holds
 * and collects log lines, then undoes this in TearDown. Preference writes pass through SaveWriter,
 * so Listing and Slurp flush it before they look at the disk. PlayerPrefs::Reload stands in for a
 * restart: the next access reads prefs.json again. Several tests edit that file between a Reload
 * and the next access to see how damaged content is handled.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/save_writer.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// Gives paths relative to dir, subfolders included, so one comparison also reveals a temporary
// file left behind.
std::set<std::string> Listing(const fs::path& dir) {
    SaveWriter::Flush();  // no write of the preference store is half-way
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.insert(fs::relative(entry.path(), dir).string());
    return names;
}

// A file that cannot be read gives a marker text, so a comparison fails with a readable message
// instead of an exception.
std::string Slurp(const fs::path& path) {
    SaveWriter::Flush();  // what was handed over to be written is on disk
    return Files::ReadAll(path.string()).value_or("<missing>");
}

class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/driftwood_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        DataFolder::Set(dir.string());
        // Must follow the change of folder, so that values held from an earlier test are dropped
        // and the next access reads from the new one.
        PlayerPrefs::Reload();
        Log::SetSink([this](std::string_view level, std::string_view message) {
            lines.push_back(std::string(level) + ": " + std::string(message));
        });
    }
    void TearDown() override {
        // The sink captures this, so it has to go before the fixture is destroyed.
        Log::SetSink({});
        // The store leaves the test folder before that folder is deleted, so later code does not
        // work on a removed path.
        DataFolder::Set("");
        PlayerPrefs::Reload();
        fs::remove_all(dir);
    }
    // Lines are stored as "level: message" and searched for a part, so tests need not repeat the
    // whole wording.
    bool Logged(std::string_view part) const {
        for (const auto& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    fs::path dir;
    std::vector<std::string> lines;
};

using FilesTest = DataFolderTest;

TEST_F(FilesTest, WriteAtomicReplacesTheFileAndLeavesNoTemporary) {
    const std::string path = (dir / "save.text").string();
    ASSERT_TRUE(Files::WriteAtomic(path, "first"));
    // The length is given because the text holds a zero byte. Without it the string would end
    // after "sec".
    ASSERT_TRUE(Files::WriteAtomic(path, std::string("sec\0nd", 6)));
    EXPECT_EQ(Slurp(path), std::string("sec\0nd", 6));
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"save.text"}));
    EXPECT_TRUE(lines.empty());
}

TEST_F(FilesTest, WriteAtomicFailureKeepsTheOldStateAndLogs) {
    // The target is a folder: the rename fails after the temporary file is complete.
    fs::create_directories(dir / "occupied" / "inside");
    EXPECT_FALSE(Files::WriteAtomic((dir / "occupied").string(), "bytes"));
    EXPECT_TRUE(fs::is_directory(dir / "occupied" / "inside"));
    EXPECT_TRUE(Logged("cannot write " + (dir / "occupied").string()));
    // A folder that does not exist: the temporary file cannot even be opened.
    lines.clear();
    EXPECT_FALSE(Files::WriteAtomic((dir / "missing" / "file").string(), "bytes"));
    EXPECT_TRUE(Logged("cannot write"));
    // Neither failure leaves a temporary file, and the missing parent folder is not created on the
    // way.
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"occupied", "occupied/inside"}));
}

TEST_F(FilesTest, WriteAtomicNeverWritesThroughALinkOrAFilePlantedBesideTheTarget) {
    // Whatever waits at the old fixed temporary name, or at any name beside the target, is
    // neither followed nor overwritten.
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    const fs::path victim = outside / "victim.txt";
    ASSERT_TRUE(Files::WriteAtomic(victim.string(), "untouched"));
    fs::create_directories(dir / "data");
    const fs::path save = dir / "data" / "save.text";
    // A writer that opened the fixed name save.text.tmp would follow this link and overwrite the
    // victim.
    fs::create_symlink(victim, save.string() + ".tmp");
    ASSERT_TRUE(Files::WriteAtomic(save.string(), "saved"));
    EXPECT_EQ(Slurp(victim), "untouched");
    EXPECT_EQ(Slurp(save), "saved");
    EXPECT_TRUE(fs::is_symlink(save.string() + ".tmp"));
    // A save that is itself a link is replaced by a file; the link's target stays as it was.
    fs::remove(save);
    fs::create_symlink(victim, save);
    // A rename replaces the directory entry, here the link itself. Opening the path for writing
    // would have gone through to the victim.
    ASSERT_TRUE(Files::WriteAtomic(save.string(), "again"));
    EXPECT_FALSE(fs::is_symlink(save));
    EXPECT_EQ(Slurp(save), "again");
    EXPECT_EQ(Slurp(victim), "untouched");
    // Every temporary file is made in the target's own folder and none is left behind.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / "data"))
        names.insert(entry.path().filename().string());
    // save.text.tmp is the link planted above, still in its place.
    EXPECT_EQ(names, (std::set<std::string>{"save.text", "save.text.tmp"}));
}

TEST_F(FilesTest, ReadAllTakesOnlyRegularFilesWithinTheLimit) {
    const std::string file = (dir / "file").string();
    ASSERT_TRUE(Files::WriteAtomic(file, std::string(100, 'x')));
    Files::ReadFailure failure;
    std::string why;
    EXPECT_EQ(Files::ReadAll(file, 100, &failure, &why), std::string(100, 'x'));
    EXPECT_EQ(failure, Files::ReadFailure::None);
    // The limit is inclusive: 100 bytes pass with a limit of 100 and fail with 99.
    EXPECT_EQ(Files::ReadAll(file, 99, &failure, &why), std::nullopt);
    EXPECT_EQ(failure, Files::ReadFailure::TooLarge);
    EXPECT_NE(why.find("100 bytes"), std::string::npos) << why;

    struct Case {
        std::string path;
        Files::ReadFailure failure;
    };
    // Opening a pipe for reading normally waits for a writer, and /dev/zero below never ends. Both
    // must be refused by their kind, before any attempt to read them through.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "endless");
    fs::create_symlink(file, dir / "link");
    // The last case has a missing folder in the middle of its path, which must count as Missing
    // just like a missing file.
    const Case cases[] = {{(dir / "fifo").string(), Files::ReadFailure::NotRegular},
                          {(dir / "endless").string(), Files::ReadFailure::NotRegular},
                          {dir.string(), Files::ReadFailure::NotRegular},
                          {(dir / "missing").string(), Files::ReadFailure::Missing},
                          {(dir / "missing" / "deeper").string(), Files::ReadFailure::Missing}};
    for (const Case& c : cases) {
        EXPECT_EQ(Files::ReadAll(c.path, 1000, &failure), std::nullopt) << c.path;
        EXPECT_EQ(failure, c.failure) << c.path;
    }
    EXPECT_EQ(Files::ReadAll((dir / "link").string()), std::string(100, 'x'));  // a link to a file is fine
}

TEST_F(FilesTest, TemporariesOfAKilledWriterAreRemovedButNotThoseOfThisProcess) {
    const std::string save = (dir / "save.text").string();
    ASSERT_TRUE(Files::WriteAtomic(save, "saved"));
    // The number after ".tmp-" is the process id. This name carries our own, so it may belong to a
    // write still under way and must survive.
    const std::string own = save + ".tmp-" + std::to_string(getpid()) + "-7-00000000";
    for (const std::string& name : {save + ".tmp-1-0-12345678", save + ".tmp-99999999-3-abcdef00", own,
                                    (dir / "other.text.tmp-1-0-0").string()})
        ASSERT_TRUE(Files::WriteAtomic(name, "half"));
    // Removes the names with ids 1 and 99999999. The temporary of other.text stays because it
    // belongs to a different target.
    Files::RemoveStaleTemporaries(save);
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"save.text", fs::path(own).filename().string(),
                                                   "other.text.tmp-1-0-0"}));
}

TEST_F(FilesTest, QuarantineKeepsTheLastFewNumbered) {
    const std::string save = (dir / "save.text").string();
    // Two rounds more than are kept, so that the oldest files have to drop out.
    for (int n = 1; n <= Files::kQuarantineKept + 2; ++n) {
        ASSERT_TRUE(Files::WriteAtomic(save, "bad " + std::to_string(n)));
        // The newest bad file takes the plain .bad name each time, and the earlier ones move up by
        // one number.
        EXPECT_EQ(Files::Quarantine(save), save + ".bad");
    }
    EXPECT_FALSE(fs::exists(save));
    // The newest is .bad, then .bad.1 and onwards; the two oldest are gone.
    const int newest = Files::kQuarantineKept + 2;
    EXPECT_EQ(Slurp(save + ".bad"), "bad " + std::to_string(newest));
    // The highest number kept is kQuarantineKept - 1, which holds "bad 3". "bad 1" and "bad 2"
    // have been dropped.
    for (int k = 1; k < Files::kQuarantineKept; ++k)
        EXPECT_EQ(Slurp(save + ".bad." + std::to_string(k)), "bad " + std::to_string(newest - k));
    EXPECT_EQ(Listing(dir).size(), static_cast<size_t>(Files::kQuarantineKept));
    // With nothing to move there is no new name to return.
    EXPECT_EQ(Files::Quarantine((dir / "missing").string()), std::nullopt);
}

TEST_F(FilesTest, SmallHelpersReportWhatHappened) {
    const std::string a = (dir / "a").string();
    const std::string b = (dir / "b").string();
    EXPECT_FALSE(Files::Exists(a));
    EXPECT_EQ(Files::ReadAll(a), std::nullopt);
    EXPECT_EQ(Files::ReadAll(dir.string()), std::nullopt);  // a folder has no bytes to give
    ASSERT_TRUE(Files::WriteAtomic(a, "A"));
    ASSERT_TRUE(Files::WriteAtomic(b, "B"));
    EXPECT_TRUE(Files::Rename(a, b));  // replaces b
    EXPECT_FALSE(Files::Exists(a));
    EXPECT_EQ(Slurp(b), "A");
    // The source was moved away just above, so there is nothing left to rename.
    EXPECT_FALSE(Files::Rename(a, b));
    EXPECT_TRUE(Files::Remove(b));
    // The result says that the file is gone, not that this call removed it.
    EXPECT_TRUE(Files::Remove(b));  // already gone
    EXPECT_TRUE(Files::CreateDirectories((dir / "x" / "y").string()));
    EXPECT_TRUE(fs::is_directory(dir / "x" / "y"));
}

TEST_F(FilesTest, DataFolderComesFromTheFlagOrTheUserDataFolder) {
    // Joining an empty last part adds a trailing separator, which Path must strip.
    DataFolder::Set((dir / "flag" / "").string());
    EXPECT_EQ(DataFolder::Path(), (dir / "flag").string());  // no trailing separator
    EXPECT_TRUE(fs::is_directory(dir / "flag"));

    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied, because the setenv and unsetenv calls below may invalidate the pointers that getenv
    // returned.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = oldHome ? oldHome : "";

    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    DataFolder::Set("");
    EXPECT_EQ(DataFolder::Path(), (dir / "xdg" / "driftwood").string());
    EXPECT_TRUE(fs::is_directory(dir / "xdg" / "driftwood"));

    // XDG_DATA_HOME wins while it is set, so it has to be removed before the fallback to HOME can
    // be seen.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", (dir / "home").c_str(), 1);
    DataFolder::Set("");
    EXPECT_EQ(DataFolder::Path(), (dir / "home" / ".local" / "share" / "driftwood").string());

    // It is already unset here, so it needs restoring only if it had a value. HOME was overwritten
    // and needs both branches.
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

using PrefsTest = DataFolderTest;

TEST_F(PrefsTest, ValuesReadBackAfterARestart) {
    EXPECT_EQ(PlayerPrefs::GetInt("GameCount", -1), -1);
    EXPECT_FALSE(fs::exists(dir / "prefs.json"));  // reading alone writes nothing
    PlayerPrefs::SetInt("GameCount", 3);
    PlayerPrefs::SetInt("Min", std::numeric_limits<int>::min());
    // Quotes, a line break and a multi-byte character have to survive the escaping in the JSON
    // file.
    PlayerPrefs::SetString("Settings", "{\"music\":true}\n木");
    PlayerPrefs::SetString("Empty", "");

    // Drops the values in memory, so the checks below can only be met from the file.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("GameCount", -1), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Min", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetString("Settings", "none"), "{\"music\":true}\n木");
    // An empty string is a stored value. HasKey and the unused default "none" tell it apart from
    // an absent key.
    EXPECT_TRUE(PlayerPrefs::HasKey("Empty"));
    EXPECT_EQ(PlayerPrefs::GetString("Empty", "none"), "");
    // A key holds one kind of value; asking for the other kind gives the default.
    EXPECT_EQ(PlayerPrefs::GetString("GameCount", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetInt("Settings", 7), 7);
    // Setting a value of the other kind replaces the old one, so the number is no longer found.
    PlayerPrefs::SetString("GameCount", "now text");
    EXPECT_EQ(PlayerPrefs::GetInt("GameCount", -1), -1);
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"prefs.json"}));
    EXPECT_TRUE(lines.empty());
}

TEST_F(PrefsTest, EverySetWritesThroughEvenWithTheSameValue) {
    PlayerPrefs::SetInt("GameRevokeCount", 5);
    const std::string written = Slurp(dir / "prefs.json");
    EXPECT_EQ(written, R"({"GameRevokeCount":5})");
    // With the file gone, only a real write can bring it back. A store that skipped unchanged
    // values would leave it missing.
    fs::remove(dir / "prefs.json");
    PlayerPrefs::SetInt("GameRevokeCount", 5);
    EXPECT_EQ(Slurp(dir / "prefs.json"), written);
    fs::remove(dir / "prefs.json");
    PlayerPrefs::SetString("Name", "x");
    PlayerPrefs::SetInt("A", 1);
    // Keys are written in sorted order, not in the order they were set, and each write holds the
    // whole store, including the 5 from before.
    EXPECT_EQ(Slurp(dir / "prefs.json"), R"({"A":1,"GameRevokeCount":5,"Name":"x"})");
}

TEST_F(PrefsTest, DeletingIsPersisted) {
    PlayerPrefs::SetInt("A", 1);
    PlayerPrefs::SetInt("B", 2);
    PlayerPrefs::DeleteKey("A");
    // Deleting a key that does not exist is allowed and changes nothing.
    PlayerPrefs::DeleteKey("Never");
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("A"));
    EXPECT_EQ(PlayerPrefs::GetInt("B", 0), 2);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("B"));
    // An emptied store is written as an empty object; the file itself stays.
    EXPECT_EQ(Slurp(dir / "prefs.json"), "{}");
}

TEST_F(PrefsTest, ACorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    // One text is cut off, one is valid JSON but not an object, and one is not valid UTF-8.
    const char* corrupt[] = {"{\"GameCount\":", "[1,2]", "\xFF\xFE"};
    for (const char* text : corrupt) {
        // Removes the result of the previous round, so the check below sees the file moved in this
        // one.
        fs::remove(dir / "prefs.json.bad");
        ASSERT_TRUE(Files::WriteAtomic((dir / "prefs.json").string(), text));
        PlayerPrefs::Reload();
        // Reload does not read the file yet. The HasKey call below does, so the message expected
        // afterwards is logged after this clear.
        lines.clear();
        EXPECT_FALSE(PlayerPrefs::HasKey("GameCount")) << text;
        EXPECT_EQ(Slurp(dir / "prefs.json.bad"), text);
        EXPECT_FALSE(fs::exists(dir / "prefs.json")) << text;
        EXPECT_TRUE(Logged("preference file " + (dir / "prefs.json").string())) << text;
        PlayerPrefs::SetInt("GameInit", 1);  // the store works on
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("GameInit", 0), 1) << text;
    }
}

TEST_F(PrefsTest, AValueOfAnotherKindDropsOnlyItsKey) {
    const std::string good = R"("NowUseSkin":2,"Settings":"{\"music\":true}")";
    // A fraction, a boolean, a number beyond int, an array, a null and an object: valid JSON, but
    // neither an int nor a string.
    const char* bad[] = {R"("GameCount":1.5)", R"("GameCount":true)", R"("GameCount":99999999999)",
                         R"("GameCount":[1])", R"("GameCount":null)", R"("GameCount":{"a":1})"};
    for (const char* value : bad) {
        ASSERT_TRUE(Files::WriteAtomic((dir / "prefs.json").string(), "{" + good + "," + value + "}"));
        PlayerPrefs::Reload();
        lines.clear();
        EXPECT_EQ(PlayerPrefs::GetInt("NowUseSkin", 0), 2) << value;
        EXPECT_EQ(PlayerPrefs::GetString("Settings"), "{\"music\":true}") << value;
        EXPECT_FALSE(PlayerPrefs::HasKey("GameCount")) << value;
        EXPECT_TRUE(Logged("dropped \"GameCount\"")) << value;
        // The file as a whole is readable, so it is not moved aside and the good keys stay in use.
        EXPECT_FALSE(fs::exists(dir / "prefs.json.bad")) << value;
        // The next write keeps the good keys and leaves the bad one out.
        PlayerPrefs::SetInt("GameInit", 1);
        EXPECT_EQ(Slurp(dir / "prefs.json"),
                  R"({"GameInit":1,"NowUseSkin":2,"Settings":"{\"music\":true}"})");
    }
}

TEST_F(PrefsTest, APreferenceFileThatIsNoRegularFileIsNotReadButMovedAside) {
    ASSERT_EQ(mkfifo((dir / "prefs.json").c_str(), 0600), 0);  // a blocking read would hang the start
    // The first access since SetUp, so the pipe is met here. The default comes back as it would
    // for a missing file.
    EXPECT_EQ(PlayerPrefs::GetInt("GameInit", 7), 7);
    // symlink_status looks only at the kind of the entry and does not open the pipe.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / "prefs.json.bad")));
    EXPECT_TRUE(Logged("not a regular file"));
}

TEST_F(PrefsTest, ChangingTheDataFolderSwitchesTheStore) {
    PlayerPrefs::SetInt("GameInit", 1);
    // No Reload follows: the store must notice the new folder by itself and not carry GameInit
    // over.
    DataFolder::Set((dir / "other").string());
    EXPECT_FALSE(PlayerPrefs::HasKey("GameInit"));
    PlayerPrefs::SetInt("GameInit", 2);
    DataFolder::Set(dir.string());
    // The 1 comes back from the first folder, so it was saved there and the later 2 went only to
    // the other one.
    EXPECT_EQ(PlayerPrefs::GetInt("GameInit", 0), 1);
    EXPECT_EQ(Slurp(dir / "other" / "prefs.json"), R"({"GameInit":2})");
}

}  // namespace
}  // namespace dw
