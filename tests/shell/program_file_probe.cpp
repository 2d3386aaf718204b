// SPDX-License-Identifier: GPL-3.0-or-later
// Prints what a restart would start (Shell::ProgramFile) after doing to its own file what an
// upgrade does: "kept" leaves it, "replaced" renames a new copy over it, as a package
// manager does.

#include "Program.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    Shell::KeepLaunchArguments(argc, argv);
    if (argc != 2) {
        return 2;
    }
    const std::string self = argv[0];
    if (std::strcmp(argv[1], "replaced") == 0) {
        const std::string fresh = self + ".new";
        {
            std::ifstream in("/proc/self/exe", std::ios::binary);
            std::ofstream out(fresh, std::ios::binary);
            out << in.rdbuf();
        }
        if (::chmod(fresh.c_str(), 0755) != 0 || ::rename(fresh.c_str(), self.c_str()) != 0) {
            return 3;
        }
    } else if (std::strcmp(argv[1], "kept") != 0) {
        return 2;
    }
    const QByteArray file = Shell::ProgramFile();
    std::fwrite(file.constData(), 1, file.size(), stdout);
    return 0;
}
