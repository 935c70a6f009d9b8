// main() for test programs that drive no windows.

#include <gtest/gtest.h>

#include "support/private_test_env.h"

int main(int argc, char** argv) {
  vantor::test::PrivateTestEnvironment environment(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
