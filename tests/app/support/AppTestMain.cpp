#include <gtest/gtest.h>

#include <QApplication>

#include "tests/app/support/AppTestEnvironment.h"
#include "tests/support/TempDir.h"

// One QApplication for every widget test, set up like the real one but with a fixed look.
int main(int argc, char** argv) {
    quillmere::testing::TempDir home;
    quillmere::testing::prepareEnvironment(home.path());
    QApplication application(argc, argv);
    quillmere::testing::configureApplication(application);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
