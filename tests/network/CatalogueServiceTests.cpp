// The catalogue service refuses a port that is already taken, as a class and as a program.

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "device/catalogue/CatalogueService.h"

namespace {

TEST(CatalogueServiceTest, RefusesAPortThatIsTaken) {
  catalogue::CatalogueService first{catalogue::Options{"", "", 0}};
  const int port = first.startInBackground();
  ASSERT_GT(port, 0);

  catalogue::CatalogueService second{catalogue::Options{"", "", port}};
  EXPECT_EQ(second.bind(), -1);
  EXPECT_EQ(second.bindError(), "Address already in use");

  std::string output;
  EXPECT_EQ(testing_support::runProgram({CATALOGUE_SERVICE, "--port", std::to_string(port)}, &output), 1);
  EXPECT_EQ(output, "catalogue-service: cannot listen on 127.0.0.1:" + std::to_string(port) +
                        ": Address already in use\n");
}

}  // namespace
