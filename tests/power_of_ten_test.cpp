#include "extended/power_of_ten.h"

#include <gtest/gtest.h>
