/*
 * Small changes are made to one counter file in a fresh data folder, and the tests check the
 * outcome, the file's bytes and the log together. A change is a callback that receives what was
 * read and answers with what to do: write, keep the old file aside and then write, or nothing. The
 * fixture supplies the folder and the counter path, and each test starts without an old log.
 * Failure of the lock is provoked on purpose in one test, while another has several threads
 * compete for the file.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/TVKSharedFiles.h"
#include "services/ServicesTestSupport.h"

namespace
{
using namespace orvia::test;
using Kind = TVKSharedFiles::Change::Kind;

class SharedFilesTest : public ::testing::Test
{
protected:
    // The log tests compare all lines, so lines from an earlier test must not remain. The result
    // is ignored because there may be no log to delete.
    void SetUp() override { (void) getLogFile().deleteFile(); }

    const juce::File home = makeFreshDataHome ("shared-files");
    // Members are initialised in the order they are declared, so the folder exists before it
    // becomes the data home, and the counter's path is asked for only after that.
    ScopedDataHome scopedHome { home };
    const juce::File counter = getProductDataFile ("counter");
};

// One more than the file's number: a change that only works on the file's
// present content.
TVKSharedFiles::Outcome increment (const juce::File& file)
{
    return TVKSharedFiles::update (file, 64,
                                   [] (const TVKPlatformFiles::ReadResult& read)
                                   {
                                       // A failed read counts as 0, so the first change to a
                                       // missing file writes "1". Content that does not start with
                                       // a number would make std::stoi throw.
                                       const auto count =
                                           read.ok() ? std::stoi (read.bytes.toString().toStdString()) : 0;
                                       return TVKSharedFiles::Change { Kind::write, std::to_string (count + 1) };
                                   });
}

// Each read-change-write runs alone: no increment is lost, however the
// threads meet.
TEST_F (SharedFilesTest, ChangesFromSeveralThreadsAllLand)
{
    constexpr int numThreads = 4, changesEach = 25;
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back (
            [this]
            {
                for (int i = 0; i < changesEach; ++i)
                    EXPECT_TRUE (increment (counter).written);
            });

    for (auto& thread : threads)
        thread.join();

    // Four threads making 25 changes each must end on 100. Two threads that read the same number
    // would both write the same successor, and the total would fall short.
    EXPECT_EQ (counter.loadFileAsString(), juce::String (numThreads * changesEach));
    EXPECT_TRUE (readLogLines().isEmpty());
}

// A lock file that cannot be used stops no change: the change is made, and
// the log says it ran unguarded.
TEST_F (SharedFilesTest, WithoutTheLockTheChangeIsStillMadeAndSaidSo)
{
    // A folder standing at the lock file's path cannot be opened as a file, which gives the "Is a
    // directory" reason in the expected log line.
    ASSERT_TRUE (TVKSharedFiles::getLockFile().createDirectory());

    const auto outcome = increment (counter);

    EXPECT_TRUE (outcome.written);
    EXPECT_FALSE (outcome.locked);
    EXPECT_EQ (counter.loadFileAsString(), "1");
    EXPECT_EQ (readLogLines(),
               juce::StringArray ("[ERROR] Changing " + counter.getFullPathName() +
                                  " without the data folder's lock: cannot open " +
                                  TVKSharedFiles::getLockFile().getFullPathName() + " (Is a directory)"));
}

TEST_F (SharedFilesTest, WhatIsKeptAsideStaysByteForByteAndNothingWritesNothing)
{
    // The byte 0xff never occurs in UTF-8, so the old content would not survive a trip through
    // text. It is therefore written and compared as raw bytes.
    const std::string old = "not\xff what anyone wrote";
    ASSERT_TRUE (counter.replaceWithData (old.data(), old.size()));
    const auto before = TVKPlatformSharedFiles::getVersion (counter);

    const auto untouched = TVKSharedFiles::update (
        counter, 64, [] (const TVKPlatformFiles::ReadResult&) { return TVKSharedFiles::Change {}; });
    EXPECT_FALSE (untouched.written);
    // A default change leaves the file alone, so the version reported afterwards must equal the
    // one taken before the call.
    EXPECT_EQ (untouched.version, before);

    const auto outcome = TVKSharedFiles::update (counter, 64,
                                                 [] (const TVKPlatformFiles::ReadResult&) {
                                                     return TVKSharedFiles::Change { Kind::keepAsideThenWrite, "1" };
                                                 });
    ASSERT_TRUE (outcome.written);
    EXPECT_EQ (counter.loadFileAsString(), "1");
    EXPECT_TRUE (outcome.keptAside.getFileName().startsWith ("counter.unreadable-"));
    juce::MemoryBlock kept;
    ASSERT_TRUE (outcome.keptAside.loadFileAsData (kept));
    EXPECT_EQ (std::string (static_cast<const char*> (kept.getData()), kept.getSize()), old);
}
} // namespace
