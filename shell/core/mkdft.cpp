// bramoli-mkdft: writes the defaults file the program is delivered with.
// Usage: bramoli-mkdft OUTPUT-FILE ENGINE-DIRECTORY
#include "dftfile.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bramoli-mkdft OUTPUT-FILE ENGINE-DIRECTORY\n";
        return 2;
    }
    const bramoli::DftStatus status = bramoli::WriteDftFile(argv[1], bramoli::ShippedDefaults(argv[2]));
    if (!status.Ok()) {
        std::cerr << status.Message << '\n';
        return 1;
    }
    return 0;
}
