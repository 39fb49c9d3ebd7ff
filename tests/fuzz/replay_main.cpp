// Replays every file of the given files or folders through the fuzz target, for
// builds without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Runs the linked fuzz target on each file named on the command line and on the regular files
// anywhere below each named folder, reading each whole into memory. Paths that do not exist are
// skipped silently. A last call passes a null pointer with size 0, so even a run without arguments
// tests the empty input, and the printed count includes it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

static void replay(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

int main(int argc, char **argv) {
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (const auto &entry : std::filesystem::recursive_directory_iterator(arg))
                if (entry.is_regular_file()) replay(entry.path()), ++count;
        } else if (std::filesystem::exists(arg)) {
            replay(arg), ++count;
        }
    }
    LLVMFuzzerTestOneInput(nullptr, 0);
    printf("replayed %d inputs\n", count + 1);
    return 0;
}
