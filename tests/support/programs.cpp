/*
 * Runs the command-line programs through the shell, with output redirected to scratch files that
 * are read back into a ToolRun, and loads PNG files for comparison. demo_project uses the same
 * route to generate a shared project, guarded by a lock file and a stamp file.
 */
#include "programs.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <png.h>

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

// A status that is not a normal exit gives -1, and so does a -1 from system() itself.
static int exit_code(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The arguments reach the shell as they are, so a path with spaces must arrive already quoted.
ToolRun run_tsvrender(const std::string &arguments, const std::string &folder) {
    const std::string out = scratch_path("tool_stdout.txt"), err = scratch_path("tool_stderr.txt");
    std::string command = std::string(TSVRENDER_PATH) + " " + arguments + " >" + out + " 2>" + err;
    if (!folder.empty()) command = "cd " + folder + " && " + command;
    const int status = system(command.c_str());
    return ToolRun{exit_code(status), slurp(out), slurp(err)};
}

ToolRun run_tsvrender_on_terminal(const std::string &arguments, const std::string &folder) {
    const std::string out = scratch_path("tool_terminal.txt");
    // The -e option makes script return the program's own exit code. The arguments sit inside
    // double quotes here, so they must not contain any themselves.
    std::string command = "script -qec \"" + std::string(TSVRENDER_PATH) + " " + arguments +
                          "\" /dev/null >" + out + " 2>&1 </dev/null";
    if (!folder.empty()) command = "cd " + folder + " && " + command;
    const int status = system(command.c_str());
    return ToolRun{exit_code(status), slurp(out), ""};
}

int run_tsvdemo(const std::string &arguments) {
    const std::string command = std::string(TSVDEMO_PATH) + " " + arguments + " >" +
                                scratch_path("generator.out") + " 2>&1";
    return exit_code(system(command.c_str()));
}

Picture read_png(const std::string &path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture p;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
    const bool grey = (image.format & PNG_FORMAT_FLAG_COLOR) == 0;
    // Choosing the format before the read makes libpng convert to 8-bit grey or RGB, and
    // PNG_IMAGE_SIZE depends on it.
    image.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
    p = Picture{(int)image.width, (int)image.height, grey ? 1 : 3, {}};
    p.samples.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.samples.data(), 0, nullptr)) p = Picture{};
    return p;
}

const std::string &demo_project() {
    static const std::string dir = [] {
        const std::string d = DEMO_PROJECT, stamp = d + ".stamp";
        std::error_code e;
        fs::create_directories(fs::path(d).parent_path(), e);
        // The tests run as parallel processes: one writes the project, the others wait.
        int lock = open((d + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
        if (lock >= 0) flock(lock, LOCK_EX);
        // Tested under the lock, so a process that waited finds the finished stamp and skips the
        // work.
        if (!fs::exists(stamp) || fs::last_write_time(stamp) < fs::last_write_time(TSVDEMO_PATH)) {
            // The stamp goes first and returns only after a zero exit, so an interrupted run is
            // done again.
            fs::remove(stamp, e);
            fs::remove_all(d, e);
            if (run_tsvdemo(d) == 0)
                write_file(stamp, "");
            else
                ADD_FAILURE() << slurp(scratch_path("generator.out"));
        }
        // Closing the descriptor also releases the lock.
        if (lock >= 0) close(lock);
        return d;
    }();
    return dir;
}
