// SPDX-License-Identifier: GPL-3.0-or-later
// Both trainers' windows look as designed whatever the desktop: each trainer's windows are
// pictured once under no desktop theme at all and once under a dark desktop, each in a process
// of its own (Qt reads the platform theme and the style only when the application starts),
// and the pictures are compared pixel by pixel.

#include "Cases.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

using TestCommon::PrintTo;

constexpr double kMostDiffering = 1.0; // % of a picture's pixels that may differ
constexpr int kShotsTimeout_ms = 60000;
constexpr int kDarkest = 128; // a palette's window lightness (0-255) below this is dark

// A desktop the windows meet: a platform theme with its own configuration, or a style named
// by QT_STYLE_OVERRIDE.
struct Desktop {
    const char* name;
    QString platformTheme; // QT_QPA_PLATFORMTHEME
    QString styleOverride; // QT_STYLE_OVERRIDE
    QString qt6ctScheme;   // qt6ct colour scheme, under /usr/share/qt6ct/colors/
    QString plugin;        // the plugin the desktop needs, under Qt's plugin folder
    const char* package;   // the Debian package that brings it
};

const Desktop kDarkQt6ct{"dark_qt6ct_palette",
                         QStringLiteral("qt6ct"),
                         QString(),
                         QStringLiteral("darker.conf"),
                         QStringLiteral("platformthemes/libqt6ct.so"),
                         "qt6ct"};
const Desktop kAdwaitaDark{"adwaita_dark_style",
                           QString(),
                           QStringLiteral("Adwaita-Dark"),
                           QString(),
                           QStringLiteral("styles/adwaita.so"),
                           "adwaita-qt6"};

struct Trainer {
    const char* name;
    const char* shots; // the program that pictures its windows
};

const Trainer kHoldtone{"holdtone", HOLDTONE_SHOTS};
const Trainer kBacktone{"backtone", BACKTONE_SHOTS};

const char* const kPictures[] = {"idle.png", "running.png", "about.png"};

struct ThemeCase {
    const char* name;
    Trainer trainer;
    Desktop desktop;
};

const ThemeCase kThemeCases[] = {
    {"holdtone_dark_qt6ct_palette", kHoldtone, kDarkQt6ct},
    {"holdtone_adwaita_dark_style", kHoldtone, kAdwaitaDark},
    {"backtone_dark_qt6ct_palette", kBacktone, kDarkQt6ct},
    {"backtone_adwaita_dark_style", kBacktone, kAdwaitaDark},
};

// An environment with no theme, no style and no configuration of the machine's own.
QProcessEnvironment BareDesktop(const QString& configHome) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_QUICK_CONTROLS_STYLE",
          "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "QT_SCALE_FACTOR", "QT_FONT_DPI"}) {
        env.remove(QString::fromLatin1(name));
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    // Built with the sanitizers, a picture program loads theme and style plugins built
    // without them, whose allocations last until exit; the windows' own leaks are the
    // window tests' to find. Options already given are extended, not repeated.
    const QString options = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), options.isEmpty()
                                                   ? QStringLiteral("detect_leaks=0")
                                                   : options + QStringLiteral(":detect_leaks=0"));
    return env;
}

// Runs the trainer's picture program into folder; "" when it saved every picture.
QString Picture(const Trainer& trainer, const QProcessEnvironment& env, const QString& folder) {
    QProcess shots;
    shots.setProcessEnvironment(env);
    shots.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    shots.start(QString::fromLocal8Bit(trainer.shots), {folder});
    if (!shots.waitForFinished(kShotsTimeout_ms)) {
        shots.kill();
        shots.waitForFinished();
        return QStringLiteral("%1 did not finish: %2").arg(trainer.shots, shots.errorString());
    }
    if (shots.exitStatus() != QProcess::NormalExit || shots.exitCode() != 0) {
        return QStringLiteral("%1 failed with status %2").arg(trainer.shots).arg(shots.exitCode());
    }
    return QString();
}

// "style" and "window" as the picture program found them when the application started.
QString DesktopFact(const QString& folder, const QString& fact) {
    QFile file(QDir(folder).filePath(QStringLiteral("desktop.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return QString();
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(fact + QLatin1Char(' '))) {
            return line.mid(fact.size() + 1);
        }
    }
    return QString();
}

// Percentage of the pixels of a that differ from b; 100 when the sizes differ.
double DifferingPercent(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) {
        return 100.0;
    }
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            differing += p[column] != q[column] ? 1 : 0;
        }
    }
    return 100.0 * double(differing) / double(qint64(x.width()) * x.height());
}

class UnderDesktop : public ::testing::TestWithParam<ThemeCase> {};

INSTANTIATE_TEST_SUITE_P(, UnderDesktop, ::testing::ValuesIn(kThemeCases), TestCommon::ByName());

TEST_P(UnderDesktop, WindowsLookAsDesigned) {
    const ThemeCase& c = GetParam();
    const QString plugin =
        QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath)).filePath(c.desktop.plugin);
    if (!QFileInfo::exists(plugin)) {
        GTEST_SKIP() << plugin.toStdString() << " is missing: install the Debian package "
                     << c.desktop.package;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    for (const char* sub : {"plain", "themed", "plain-config", "themed-config/qt6ct"}) {
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(sub)));
    }

    const QString plain = root.filePath(QStringLiteral("plain"));
    ASSERT_EQ(Picture(c.trainer, BareDesktop(root.filePath(QStringLiteral("plain-config"))), plain),
              QString());

    QProcessEnvironment env = BareDesktop(root.filePath(QStringLiteral("themed-config")));
    if (!c.desktop.platformTheme.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), c.desktop.platformTheme);
    }
    if (!c.desktop.styleOverride.isEmpty()) {
        env.insert(QStringLiteral("QT_STYLE_OVERRIDE"), c.desktop.styleOverride);
    }
    if (!c.desktop.qt6ctScheme.isEmpty()) {
        QFile conf(root.filePath(QStringLiteral("themed-config/qt6ct/qt6ct.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream(&conf) << "[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/"
                           << c.desktop.qt6ctScheme << "\ncustom_palette=true\nstyle=Fusion\n";
    }
    const QString themed = root.filePath(QStringLiteral("themed"));
    ASSERT_EQ(Picture(c.trainer, env, themed), QString());

    // The desktop must have reached the application, or the comparison proves nothing.
    if (!c.desktop.styleOverride.isEmpty()) {
        ASSERT_EQ(DesktopFact(themed, QStringLiteral("style")).toLower(),
                  c.desktop.styleOverride.toLower());
    } else {
        const QColor window(DesktopFact(themed, QStringLiteral("window")));
        ASSERT_TRUE(window.isValid());
        ASSERT_LT(window.lightness(), kDarkest) << "the dark palette was not taken up";
    }

    bool alike = true;
    for (const char* picture : kPictures) {
        const QString name = QString::fromLatin1(picture);
        const double percent = DifferingPercent(QImage(QDir(plain).filePath(name)),
                                                QImage(QDir(themed).filePath(name)));
        std::printf("%s %s: %.2f %% of the pixels differ\n", c.name, picture, percent);
        EXPECT_LE(percent, kMostDiffering) << picture;
        alike = alike && percent <= kMostDiffering;
    }
    if (!alike) {
        dir.setAutoRemove(false);
        std::printf("pictures kept in %s\n", qPrintable(dir.path()));
    }
}

} // namespace
