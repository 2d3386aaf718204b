#!/usr/bin/env python3
"""Checks the desktop files and what `cmake --install` and `cpack` deliver.

validate FILE...: desktop-file-validate on each .desktop entry, appstreamcli
    validate --no-net on each .metainfo.xml.

install BUILD_DIR PROGRAM...: installs into a temporary prefix and checks each
    program's binary, desktop entry (desktop-file-validate, Exec names the installed
    binary with --desktop), AppStream metainfo (appstreamcli validate --no-net) and
    hicolor icons (PNG of the folder's size).
deb BUILD_DIR PROGRAM...: builds the Debian package with CPack and checks its
    Depends field and that it holds the same files under /usr.
"""

import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile

SKIP = 77
ICON_SIZES = (256, 48)
DEPENDS = ("libqt6widgets6", "libqt6gui6", "libqt6core6", "libpulse0",
           "fonts-liberation2", "fonts-dejavu-core")


def component_id(program):
    return "example.holdtone." + program.capitalize()


def expected_files(program):
    files = [f"bin/{program}",
             f"share/applications/{program}.desktop",
             f"share/metainfo/{component_id(program)}.metainfo.xml"]
    files += [f"share/icons/hicolor/{n}x{n}/apps/{program}.png" for n in ICON_SIZES]
    return files


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", f"{path} is not a PNG"
    return struct.unpack(">II", head[16:24])


def run(argv, **kw):
    result = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kw)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(argv)} failed ({result.returncode}):\n{result.stdout}")
    return result.stdout


def need(*tools):
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        print(f"SKIP: needs {', '.join(missing)} (scripts/deps.sh test installs them)")
        sys.exit(SKIP)


def check_tree(root, programs):
    for program in programs:
        for rel in expected_files(program):
            path = os.path.join(root, rel)
            assert os.path.isfile(path), f"missing {rel}"
        assert os.access(os.path.join(root, "bin", program), os.X_OK), f"bin/{program} not executable"
        for n in ICON_SIZES:
            size = png_size(os.path.join(root, f"share/icons/hicolor/{n}x{n}/apps/{program}.png"))
            assert size == (n, n), f"{program} {n}x{n} icon is {size[0]}x{size[1]}"
        entry = os.path.join(root, f"share/applications/{program}.desktop")
        run(["desktop-file-validate", entry])
        with open(entry) as f:
            lines = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        assert lines["Exec"] == f"{program} --desktop", f"{program}.desktop Exec={lines['Exec']}"
        assert lines["Icon"] == program
        run(["appstreamcli", "validate", "--no-net",
             os.path.join(root, f"share/metainfo/{component_id(program)}.metainfo.xml")])
        print(f"{program}: binary, entry, metainfo and icons in place and valid")


def validate(files):
    for path in files:
        if path.endswith(".desktop"):
            need("desktop-file-validate")
            run(["desktop-file-validate", path])
        elif path.endswith(".metainfo.xml"):
            need("appstreamcli")
            run(["appstreamcli", "validate", "--no-net", path])
        else:
            raise AssertionError(f"no validator for {path}")
        print(f"{os.path.basename(path)}: valid")


def check_install(build, programs):
    need("desktop-file-validate", "appstreamcli")
    with tempfile.TemporaryDirectory() as prefix:
        run(["cmake", "--install", build, "--prefix", prefix])
        check_tree(prefix, programs)


def check_deb(build, programs):
    need("cpack", "dpkg-deb")
    with tempfile.TemporaryDirectory() as out:
        run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out])
        debs = glob.glob(os.path.join(out, "*.deb"))
        assert len(debs) == 1, f"cpack made {debs}"
        depends = run(["dpkg-deb", "-f", debs[0], "Depends"])
        names = [d.strip().split()[0] for d in depends.split(",")]
        for pkg in DEPENDS:
            assert pkg in names, f"Depends lacks {pkg}: {depends}"
        listing = run(["dpkg-deb", "-c", debs[0]])
        for program in programs:
            for rel in expected_files(program):
                assert f"./usr/{rel}" in listing, f"the package lacks /usr/{rel}"
        print(f"{os.path.basename(debs[0])}: Depends {depends.strip()}")


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "validate":
        validate(sys.argv[2:])
        return 0
    if len(sys.argv) < 4 or sys.argv[1] not in ("install", "deb"):
        sys.exit(__doc__)
    mode, build, programs = sys.argv[1], sys.argv[2], sys.argv[3:]
    (check_install if mode == "install" else check_deb)(build, programs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
