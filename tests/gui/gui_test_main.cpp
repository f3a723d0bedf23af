// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop program's tests drive its real windows, on Qt's offscreen
// platform unless the environment asks for another (xvfb-run for
// screenshots).

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
