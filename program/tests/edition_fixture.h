#pragma once
// An edition "TilmII" in a temporary folder, its Zaimu folder spelled "ZAimu" as
// data carried over from Windows may spell it, and a state that records messages.
#include "core/program_state.h"
#include "platform/host.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct EditionFixture : ::testing::Test {
    QTemporaryDir dir;
    tilm::RecordingHost host;
    tilm::ProgramState state;

    void SetUp() override
    {
        state.host = &host;
        state.folders.EditionName = "TilmII";
        state.folders.RootFolder = dir.filePath("TilmII");
        QDir().mkpath(state.folders.RootFolder + "/ZAimu");
    }
};
