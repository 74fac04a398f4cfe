#pragma once

// The panels the customer file hosts, each built by its own family.

#include "CustomerDocsModel.h"
#include "CustomerDeductionsModel.h"
#include "CustomerVideosModel.h"
