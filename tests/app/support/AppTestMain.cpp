#include <gtest/gtest.h>

#include <QApplication>

#include "app/ListTool/DeletionBatch.h"
#include "tests/app/support/AppTestEnvironment.h"
#include "tests/support/TempDir.h"

// One QApplication for every widget test, set up like the real one but with a fixed look.
int main(int argc, char** argv) {
    quillmere::testing::TempDir home;
    quillmere::testing::prepareEnvironment(home.path());
    QApplication application(argc, argv);
    quillmere::testing::configureApplication(application);
    // Deletions end before the call that asks for them returns, as the tests of the models and
    // views expect; the tests of the asynchronous path set a moment of their own.
    quillmere::DeletionBatch::setPatience(quillmere::DeletionBatch::untilDone);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
