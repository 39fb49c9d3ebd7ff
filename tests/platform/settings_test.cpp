// The settings store: values round-trip through its file, other writers' values survive,
// and a file it cannot read is never replaced.
#include "platform_fixture.h"

#include "test_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const char *const kKey = "Software\\Quorvel\\Tessaview-Author";

class Settings : public PlatformTest {
  protected:
    // A fresh configuration folder for the store; returns it.
    std::string use_folder(const std::string &name) {
        // The order matters: the environment is changed first, then the store forgets what it
        // holds, so the next open looks in the new folder. The folder itself is not created here.
        std::string config = scratch_path(name);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        plat_test_settings_forget();
        return config;
    }
};

std::string read_all(const std::string &path) {
    std::ifstream f(path);
    std::stringstream s;
    // A file that cannot be opened gives an empty string, so comparing before and after also works
    // for a missing file.
    s << f.rdbuf();
    return s.str();
}

// Sets a 4-byte value and flushes; the flush's result.
int set_and_flush(const char *name, int32_t value) {
    PlatSettingsKey *key = plat_settings_open(kKey, 1);
    // -2 keeps a failed open apart from the flush's own 0 and -1.
    if (!key) return -2;
    plat_settings_set(key, name, PLAT_SETTING_INT32, &value, sizeof value);
    int result = plat_settings_flush(key);
    plat_settings_close(key);
    return result;
}
} // namespace

TEST_F(Settings, RoundTripThroughTheFileAndKeepOtherWriters) {
    std::string config = use_folder("config");
    const char *key_name = "Software\\Quorvel\\Tessaview-Author";
    EXPECT_EQ(plat_settings_open(key_name, 0), nullptr);
    PlatSettingsKey *key = plat_settings_open(key_name, 1);
    ASSERT_NE(key, nullptr);
    const char recent[] = "/a.pan\0/b b.pan\0"; // with the array's end: a, NUL, b, NUL, NUL
    ASSERT_EQ(
        plat_settings_set(key, "RecentFiles", PLAT_SETTING_MULTI_STRING, recent, sizeof recent), 0);
    ASSERT_EQ(plat_settings_flush(key), 0);
    plat_settings_close(key);
    std::string file = plat_test_settings_file();
    EXPECT_EQ(file, config + "/tessaview/settings");

    // Another program adds a value meanwhile.
    std::string text = read_all(file);
    // Key, name, type and value in hex, separated by tabs. The bytes 2a 00 00 00 are 42 in
    // little-endian order, which is read back below.
    text += "Software\\Other\tCount\t4\t2a000000\n";
    ASSERT_TRUE(write_file(file, text));

    plat_test_settings_forget(); // as if the program started again
    key = plat_settings_open(key_name, 0);
    ASSERT_NE(key, nullptr);
    int type = 0;
    char buf[64];
    // Too small on purpose: the value has 17 bytes (6 + 1 + 8 + 1 + 1). The call returns -2 and
    // stores the needed size here, so size is set again before the next try.
    size_t size = 4;
    EXPECT_EQ(plat_settings_get(key, "RecentFiles", &type, buf, &size), -2);
    EXPECT_EQ(size, sizeof recent);
    size = sizeof buf;
    ASSERT_EQ(plat_settings_get(key, "RecentFiles", &type, buf, &size), 0);
    EXPECT_EQ(type, PLAT_SETTING_MULTI_STRING);
    EXPECT_EQ(std::string(buf, size), std::string(recent, sizeof recent));
    EXPECT_EQ(plat_settings_get(key, "Missing", &type, buf, &size), -1);
    int32_t one = 1;
    plat_settings_set(key, "Flag", PLAT_SETTING_INT32, &one, 4);
    plat_settings_close(key);

    plat_test_settings_forget();
    PlatSettingsKey *other = plat_settings_open("Software\\Other", 0);
    ASSERT_NE(other, nullptr);
    int32_t count = 0;
    size = 4;
    ASSERT_EQ(plat_settings_get(other, "Count", &type, &count, &size), 0);
    EXPECT_EQ(count, 42);
    plat_settings_close(other);
    // Nothing but the store and its lock is left in the folder: the temporary file was renamed.
    DIR *dir = opendir((config + "/tessaview").c_str());
    ASSERT_NE(dir, nullptr);
    std::vector<std::string> names;
    // The dot test skips the entries for the folder itself and its parent. readdir promises no
    // order, hence the sort below.
    while (dirent *e = readdir(dir))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"settings", "settings.lock"}));
}

TEST_F(Settings, AFileThatCannotBeReadIsKeptAndTheStoreIsReadOnly) {
    const std::string valid = "Software\\Other\tCount\t4\t2a000000\n";
    struct Case {
        const char *what;
        // Plain function pointers accept lambdas that capture nothing, so the valid line comes in
        // as a parameter.
        void (*make)(const std::string &file, const std::string &valid);
    } cases[] = {
        {"damaged bytes",
         [](const std::string &file, const std::string &v) {
             // The explicit length keeps what follows the NUL inside the literal; 14 also takes in
             // its terminator. A valid line comes first, so the file counts as unreadable even
             // though its beginning is good.
             ASSERT_TRUE(write_file(file, v + std::string("\x01\xff\0garbage\tx\n", 14)));
         }},
        {"a folder in its place",
         [](const std::string &file, const std::string &) {
             ASSERT_EQ(mkdir(file.c_str(), 0700), 0);
         }},
        {"a symbolic link to settings",
         [](const std::string &file, const std::string &v) {
             std::string target = file + "-elsewhere";
             ASSERT_TRUE(write_file(target, v));
             ASSERT_EQ(symlink(target.c_str(), file.c_str()), 0);
         }},
        {"no permission to read",
         [](const std::string &file, const std::string &v) {
             ASSERT_TRUE(write_file(file, v));
             ASSERT_EQ(chmod(file.c_str(), 0), 0);
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        if (strcmp(c.what, "no permission to read") == 0 && geteuid() == 0)
            continue; // root reads all
        SCOPED_TRACE(c.what);
        // A new number for each case gives a folder that does not exist yet, which the mkdir below
        // needs.
        std::string config = use_folder("unreadable" + std::to_string(n++));
        ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
        ASSERT_EQ(mkdir((config + "/tessaview").c_str(), 0700), 0);
        std::string file = plat_test_settings_file();
        c.make(file, valid);
        struct stat before;
        // lstat looks at the link itself, not at its target. It also stops the test if make left
        // nothing in place, since a failed ASSERT in a lambda leaves just the lambda.
        ASSERT_EQ(lstat(file.c_str(), &before), 0);
        std::string bytes = read_all(file), target = read_all(file + "-elsewhere");

        // Capturing starts before the open, so a complaint is caught whether it comes there or at
        // a flush.
        testing::internal::CaptureStderr();
        PlatSettingsKey *key = plat_settings_open(kKey, 1);
        ASSERT_NE(key, nullptr); // the program still runs with what it sets
        int32_t seven = 7, got = 0;
        size_t size = sizeof got;
        EXPECT_EQ(plat_settings_set(key, "Flag", PLAT_SETTING_INT32, &seven, 4), 0);
        EXPECT_EQ(plat_settings_get(key, "Flag", nullptr, &got, &size), 0);
        EXPECT_EQ(got, 7);
        EXPECT_EQ(plat_settings_flush(key), -1);
        EXPECT_EQ(plat_settings_flush(key), -1);
        plat_settings_close(key);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(file), std::string::npos) << said;
        // The first and the last place where the file name occurs are the same, so two failed
        // flushes produced one complaint.
        EXPECT_EQ(said.find(file), said.rfind(file)) << "said more than once: " << said;

        struct stat after;
        ASSERT_EQ(lstat(file.c_str(), &after), 0);
        // Renaming a new file over the old one would change the inode even if the bytes were
        // equal.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(read_all(file), bytes);
        EXPECT_EQ(read_all(file + "-elsewhere"), target);
        chmod(file.c_str(), 0600);
    }
}

TEST_F(Settings, TwoProcessesFlushingAtOnceKeepAllTheirValues) {
    // Set before fork, so that both children inherit the same folder and write to the same file.
    use_folder("concurrent");
    constexpr int kEach = 50;
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t writers[2];
    for (int w = 0; w < 2; w++) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            // The read below returns 0 at the pipe's end, which comes when no process holds the
            // writing end any more. Each child therefore closes its copy, and the parent closes
            // its own after both forks.
            close(start[1]);
            char go;
            if (read(start[0], &go, 1) < 0) _exit(2); // both begin together, at the pipe's end
            int failed = 0;
            for (int i = 0; i < kEach; i++) {
                std::string name = "p" + std::to_string(w) + "_" + std::to_string(i);
                // Each value is flushed by itself, 50 times per process, so that the writers can
                // get in each other's way. p1_7 holds 1007 and p0_7 holds 7, so a mix-up would
                // show.
                failed += set_and_flush(name.c_str(), w * 1000 + i) != 0;
            }
            // _exit ends the child without running the exit handlers it inherited from the test
            // program.
            _exit(failed ? 1 : 0);
        }
    }
    close(start[0]);
    close(start[1]);
    for (pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Makes the parent read the file the children wrote, not what its own store may hold.
    plat_test_settings_forget();
    PlatSettingsKey *key = plat_settings_open(kKey, 0);
    ASSERT_NE(key, nullptr);
    int missing = 0;
    for (int w = 0; w < 2; w++)
        for (int i = 0; i < kEach; i++) {
            std::string name = "p" + std::to_string(w) + "_" + std::to_string(i);
            // -1 is none of the expected values, so a value left unwritten counts as missing.
            int32_t value = -1;
            size_t size = sizeof value;
            missing += plat_settings_get(key, name.c_str(), nullptr, &value, &size) != 0 ||
                       value != w * 1000 + i;
        }
    plat_settings_close(key);
    EXPECT_EQ(missing, 0);
}
