// SPDX-License-Identifier: MIT
// The version of kalmir. The build reads its project version from these
// lines, so that the number is written once; installed as <kalmir/version.h>.
#pragma once

#define KALMIR_VERSION_MAJOR 4
#define KALMIR_VERSION_MINOR 0
#define KALMIR_VERSION_PATCH 0
#define KALMIR_VERSION_STRING "4.0.0"
