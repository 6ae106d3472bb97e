#pragma once
#include "pch_widgets.h"
#include <QCoro/QCoroTask>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
