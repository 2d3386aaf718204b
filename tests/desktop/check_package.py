#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the desktop files and what `cmake --install` and `cpack` deliver.

validate FILE...: desktop-file-validate on each .desktop entry, appstreamcli
    validate --no-net on each .metainfo.xml.

install BUILD_DIR PROGRAM...: installs into a temporary prefix and checks each
    program's binary, desktop entry (desktop-file-validate, Exec names the installed
    binary with --desktop), AppStream metainfo (appstreamcli validate --no-net) and
    hicolor icons (PNG of the folder's size).
deb BUILD_DIR PROGRAM...: builds the Debian package with CPack and checks its
    Depends field (Qt's public ABI only: no binary needs a private Qt symbol), that it
    holds the same files under /usr, the copyright file and changelog, and that each
    program's manual page reads without a warning.
lintian BUILD_DIR PROGRAM...: builds the Debian package and runs lintian on it;
    fails on any error or warning and prints the remaining notes.
"""

import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile

from check_libraries import search_paths, unsafe

SKIP = 77
ICON_SIZES = (256, 48)
COPYRIGHT_FORMAT = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
# Each entry: the names one dependency may go by.
DEPENDS = (("libqt6widgets6",), ("libqt6gui6",), ("libqt6core6",), ("libpulse0",), ("libasound2",),
           ("fonts-liberation2",), ("fonts-dejavu-core",),
           ("fonts-inconsolata",))
# A binary that uses Qt's private API needs a symbol version named with PRIVATE_QT_SYMBOLS,
# and dpkg-shlibdeps then pins the package to the very Qt build with one of PRIVATE_QT
# (Debian 12, Debian 13): every Qt update of the distribution would need a rebuild.
PRIVATE_QT = ("qt6-base-abi", "qt6-base-private-abi")
PRIVATE_QT_SYMBOLS = "_PRIVATE_API"
# Without Qt's Wayland platform a Wayland session falls back to Xwayland, with a warning.
RECOMMENDS = ("qt6-wayland",)


def component_id(program):
    return "example.holdtone." + program.capitalize()


DOC = ("share/doc/holdtone/copyright", "share/doc/holdtone/changelog.gz")


def expected_files(program):
    files = [f"bin/{program}",
             f"share/man/man6/{program}.6.gz",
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


def check_manual(path):
    """The page formats with man, without a warning, and names its options, variables and files."""
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
    result = subprocess.run(["man", "--warnings", "-l", path], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, env=env)
    assert result.returncode == 0 and not result.stderr.strip(), \
        f"man {path}: {result.returncode}\n{result.stderr}"
    text = result.stdout
    for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "KEYS", "FILES", "EXIT STATUS"):
        assert f"\n{section}\n" in text, f"{path} lacks the section {section}"
    for needed in ("--desktop", "XDG_CACHE_HOME", ".wav"):
        assert needed in text, f"{path} does not mention {needed}"


def build_deb(build, out):
    run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out])
    debs = glob.glob(os.path.join(out, "*.deb"))
    assert len(debs) == 1, f"cpack made {debs}"
    return debs[0]


def check_tree(root, programs):
    for rel in DOC:
        assert os.path.isfile(os.path.join(root, rel)), f"missing {rel}"
    for program in programs:
        for rel in expected_files(program):
            path = os.path.join(root, rel)
            assert os.path.isfile(path), f"missing {rel}"
        binary = os.path.join(root, "bin", program)
        assert os.access(binary, os.X_OK), f"bin/{program} not executable"
        entries = search_paths(binary)
        assert not any(unsafe(e) for e in entries), f"bin/{program} run path [{':'.join(entries)}]"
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
        check_manual(os.path.join(root, f"share/man/man6/{program}.6.gz"))
        print(f"{program}: binary (no run path into the working directory), entry, metainfo, "
              "icons and manual page in place and valid")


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
    need("desktop-file-validate", "appstreamcli", "man")
    with tempfile.TemporaryDirectory() as prefix:
        run(["cmake", "--install", build, "--prefix", prefix])
        check_tree(prefix, programs)


def check_deb(build, programs):
    need("cpack", "dpkg-deb", "man", "readelf")
    with tempfile.TemporaryDirectory() as out:
        deb = build_deb(build, os.path.join(out, "deb"))
        depends = run(["dpkg-deb", "-f", deb, "Depends"])
        names = [d.strip().split()[0] for d in depends.split(",")]
        for pkgs in DEPENDS:
            # Debian 13 renamed some libraries for the 64-bit time_t change (libqt6core6t64).
            assert any(p in names or p + "t64" in names for p in pkgs), \
                f"Depends lacks {' or '.join(pkgs)}: {depends}"
        pinned = [p for p in PRIVATE_QT if p in names]
        assert not pinned, f"Depends pins the Qt build ({', '.join(pinned)}): {depends}"
        recommends = run(["dpkg-deb", "-f", deb, "Recommends"])
        for pkg in RECOMMENDS:
            assert pkg in [r.strip().split()[0] for r in recommends.split(",") if r.strip()], \
                f"Recommends lacks {pkg}: {recommends}"
        listing = run(["dpkg-deb", "-c", deb])
        for program in programs:
            for rel in expected_files(program):
                assert f"./usr/{rel}" in listing, f"the package lacks /usr/{rel}"
        for rel in DOC:
            assert f"./usr/{rel}" in listing, f"the package lacks /usr/{rel}"
        root = os.path.join(out, "root")
        run(["dpkg-deb", "-x", deb, root])
        with open(os.path.join(root, "usr/share/doc/holdtone/copyright")) as f:
            first = f.readline().strip()
        assert first == COPYRIGHT_FORMAT, f"copyright starts with {first!r}"
        for program in programs:
            check_manual(os.path.join(root, f"usr/share/man/man6/{program}.6.gz"))
            versions = run(["readelf", "--version-info", "--wide", os.path.join(root, f"usr/bin/{program}")])
            private = sorted({w for w in versions.split() if PRIVATE_QT_SYMBOLS in w})
            assert not private, f"usr/bin/{program} needs Qt's private API: {', '.join(private)}"
        print(f"{os.path.basename(deb)}: Depends {depends.strip()}; Qt's public API only")


def check_lintian(build, programs):
    need("cpack", "lintian")
    with tempfile.TemporaryDirectory() as out:
        deb = build_deb(build, out)
        # Pedantic and informational tags are printed for the record; only errors
        # and warnings fail the check.
        result = subprocess.run(["lintian", "--pedantic", "--display-info", "--fail-on",
                                 "error,warning", deb], stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True)
        print(result.stdout, end="")
        tags = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
        assert result.returncode == 0 and not tags, \
            f"lintian {os.path.basename(deb)} failed ({result.returncode}):\n" + "\n".join(tags)
        print(f"{os.path.basename(deb)}: lintian reports no error and no warning "
              f"for {', '.join(programs)}")


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "validate":
        validate(sys.argv[2:])
        return 0
    modes = {"install": check_install, "deb": check_deb, "lintian": check_lintian}
    if len(sys.argv) < 4 or sys.argv[1] not in modes:
        sys.exit(__doc__)
    mode, build, programs = sys.argv[1], sys.argv[2], sys.argv[3:]
    modes[mode](build, programs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
