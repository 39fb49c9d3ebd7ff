/*
 * Runs the command-line tool through the shell and hands its exit code, output and pictures back
 * to the tests as plain values. Output passes through two scratch files that the next run
 * overwrites, so it is read into the result before returning. The demo project is built on first
 * use and shared between test processes by a file lock and a stamp file.
 */
#include "tool_run.h"

#include "test_support.h"

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ToolRun run_tool(const std::string &arguments, const std::string &folder) {
    const std::string out = scratch_path("tool_stdout.txt"), err = scratch_path("tool_stderr.txt");
    std::string command = std::string(TSVRENDER_PATH) + " " + arguments + " >" + out + " 2>" + err;
    if (!folder.empty()) command = "cd " + folder + " && " + command;
    const int status = system(command.c_str());
    // A tool that was killed by a signal has no exit code and reports -1.
    return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

Picture read_rgb_png(const std::string &path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture p;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
    image.format = PNG_FORMAT_RGB;
    p = Picture{(int)image.width, (int)image.height, 3, {}};
    p.samples.resize(PNG_IMAGE_SIZE(image));
    // A failed read, here or above, yields an empty picture.
    if (!png_image_finish_read(&image, nullptr, p.samples.data(), 0, nullptr)) p = Picture{};
    return p;
}

const std::string &demo_project() {
    static std::string dir;
#ifdef TSVDEMO_PATH
    if (dir.empty()) {
        namespace fs = std::filesystem;
        const std::string d = DEMO_PROJECT, stamp = d + ".stamp";
        // The tests run as parallel processes: one writes the project, the others wait.
        fs::create_directories(fs::path(d).parent_path());
        int lock = open((d + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
        if (lock < 0 || flock(lock, LOCK_EX) != 0) return dir;
        bool ok = true;
        // Checked under the lock, so processes that waited find a fresh stamp and skip the build.
        if (!fs::exists(stamp) || fs::last_write_time(stamp) < fs::last_write_time(TSVDEMO_PATH)) {
            const std::string command = std::string(TSVDEMO_PATH) + " " + d + " >/dev/null 2>&1";
            ok = system(command.c_str()) == 0 && write_file(stamp, "written\n");
        }
        close(lock);
        if (ok) dir = d;
    }
#endif
    return dir;
}
