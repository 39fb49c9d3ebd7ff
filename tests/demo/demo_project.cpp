#include "demo_project.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int run_generator(const std::string &arguments) {
    const std::string command = std::string(TSVDEMO_PATH) + " " + arguments + " >" +
                                scratch_path("generator.out") + " 2>&1";
    const int status = system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The project lives in the build tree and is written again when the generator is newer
// than the stamp of its last complete run; a lock keeps parallel test processes apart.
const std::string &demo_dir() {
    static const std::string dir = [] {
        const std::string d = TSVDEMO_TEST_PROJECT, stamp = d + ".stamp";
        int lock = open((d + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
        if (lock >= 0) flock(lock, LOCK_EX);
        std::error_code e;
        if (!fs::exists(stamp) || fs::last_write_time(stamp) < fs::last_write_time(TSVDEMO_PATH)) {
            fs::remove(stamp, e);
            fs::remove_all(d, e);
            if (run_generator(d) == 0)
                write_file(stamp, "");
            else
                ADD_FAILURE() << slurp(scratch_path("generator.out"));
        }
        if (lock >= 0) close(lock);
        return d;
    }();
    return dir;
}
