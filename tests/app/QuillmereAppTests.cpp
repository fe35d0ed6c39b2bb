/*
 * Checks process-wide settings that QuillmereApp is responsible for: the open file limit, the
 * fallback style decision, the decimal separator and the application's identity and icons. The
 * limit test changes the running process and puts the old value back at its end. The last two
 * tests only read global Qt and formatter state, so they depend on the application having been set
 * up before the tests run.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QApplication>
#include <QIcon>

#include <fstream>

#include "app/QuillmereApp.h"
#include "core/SizeFormatter.h"

namespace quillmere {
namespace {

TEST(QuillmereApp, RaisesTheOpenFileLimitToTheHardLimit) {
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    // The test lowers the soft limit to 256, so a hard limit at or below that leaves nothing to
    // raise.
    if (original.rlim_max != RLIM_INFINITY && original.rlim_max <= 256)
        GTEST_SKIP() << "hard limit too low to test";
    rlimit lowered = original;
    // Only the soft limit is touched: an unprivileged process cannot raise a hard limit again once
    // it has lowered it.
    lowered.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);

    const rlim_t raised = QuillmereApp::raiseOpenFileLimit();
    rlimit now{};
    ::getrlimit(RLIMIT_NOFILE, &now);
    EXPECT_EQ(now.rlim_cur, raised);
    // Linux refuses limits above nr_open even when the hard limit is unlimited. With nr_open at
    // 1048576, an unlimited hard limit expects 1048576, while a hard limit of 4096 expects 4096.
    unsigned long long kernelCeiling = 0;
    std::ifstream("/proc/sys/fs/nr_open") >> kernelCeiling;
    const rlim_t expected = original.rlim_max == RLIM_INFINITY
                                ? rlim_t(kernelCeiling)
                                : std::min(original.rlim_max, rlim_t(kernelCeiling));
    EXPECT_EQ(raised, expected);
    ::setrlimit(RLIMIT_NOFILE, &original);
}

TEST(QuillmereApp, FusionStandsInOnlyForQtsLastResort) {
    using QuillmereApp::needsFallbackStyle;
    // What a desktop's platform theme or the user names stays.
    for (const char* style : {"Breeze", "fusion", "Adwaita-Dark", "kvantum", "Oxygen"}) {
        EXPECT_FALSE(needsFallbackStyle(QString::fromLatin1(style), false)) << style;
    }
    // The same style name gives opposite answers here, so the second argument decides: a "Windows"
    // that was asked for stays, one that nobody named is replaced.
    EXPECT_FALSE(needsFallbackStyle(QStringLiteral("Windows"), true)) << "QT_STYLE_OVERRIDE=windows";
    EXPECT_TRUE(needsFallbackStyle(QStringLiteral("Windows"), false)) << "nothing named a style Qt has";
}

TEST(QuillmereApp, DecimalSeparatorComesFromTheLocale) {
    EXPECT_EQ(QuillmereApp::decimalSeparator(QLocale(QLocale::French, QLocale::France)), ",");
    EXPECT_EQ(QuillmereApp::decimalSeparator(QLocale(QLocale::English, QLocale::UnitedStates)), ".");
}

TEST(QuillmereApp, HandsTheSystemDecimalSeparatorToTheCore) {
    EXPECT_EQ(SizeFormatter::decimalSeparator(), QLocale::system().decimalPoint().toStdString());
}

TEST(QuillmereApp, ConfiguresNamesIconsAndQuitting) {
    EXPECT_EQ(QApplication::applicationName(), "Quillmere");
    EXPECT_EQ(QApplication::organizationName(), "Quillmere");
    EXPECT_EQ(QGuiApplication::desktopFileName(), "quillmere");  // the installed desktop entry
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_TRUE(QIcon::themeSearchPaths().contains("/usr/share/icons"));
    EXPECT_FALSE(QIcon::themeName().isEmpty());
}

}  // namespace
}  // namespace quillmere
