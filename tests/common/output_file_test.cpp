// Output files written anew: created, or an old file written over in place and cut to the new text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "common/output_file.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

namespace fs = std::filesystem;

// Checks that writing through OutputFile leaves exactly the new text in a file, whatever stood
// there before. The helpers plant an old file, write through the class and read the result back,
// in binary so that the bytes compare unchanged. The later tests cover a symbolic link, a file
// dropped without close, and a path that cannot be opened.
std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void plant(const fs::path& p, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the code under test opens the path.
    std::ofstream(p, std::ios::binary) << text;
}

bool writeAll(const fs::path& p, const std::string& text) {
    OutputFile file(p.string());
    EXPECT_TRUE(file.isOpen());
    file.stream() << text;
    return file.close();
}

TEST(OutputFile, HoldsExactlyTheNewTextWhateverWasThere) {
    const std::string longOld(20000, 'x');
    struct Case {
        const char* what;
        bool existed;
        std::string old;
        std::string text;
    };
    const Case cases[] = {
        {"new file", false, "", "\\input zvk\n\\bye\n"},
        {"old file longer", true, longOld, "short\n"},
        {"old file shorter", true, "ab\n", std::string(9000, 'y') + "\n"},
        {"same length", true, "0123456789\n", "abcdefghij\n"},
        {"empty text over old", true, "old text\n", ""},
    };
    test::Harness h;
    for (const Case& c : cases) {
        const fs::path p = h.dir() / "song.tex";
        // The cases share one path, so the file left by the case before has to go. Removing a file
        // that is not there is no error.
        fs::remove(p);
        if (c.existed) plant(p, c.old);
        ASSERT_TRUE(writeAll(p, c.text)) << c.what;
        EXPECT_EQ(contents(p), c.text) << c.what;
    }
}

TEST(OutputFile, WritesThroughALinkToTheSameFile) {
    test::Harness h;
    const fs::path target = h.dir() / "kept.tex";
    const fs::path link = h.dir() / "song.tex";
    plant(target, std::string(5000, 'o'));
    fs::create_symlink(target, link);
    ASSERT_TRUE(writeAll(link, "new\n"));
    // Putting a fresh file in place of the path would turn the link into a plain file and leave
    // the 5000 old bytes in the target.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(target), "new\n");
}

TEST(OutputFile, AFileLeftUnclosedHoldsWhatWasWritten) {
    test::Harness h;
    const fs::path p = h.dir() / "song.tex";
    plant(p, std::string(30000, 'o'));
    try {
        // The file lives inside the try block, so unwinding destroys it before the contents are
        // read. Its destructor alone must write the text out and cut off the old 30000 bytes.
        OutputFile file(p.string());
        file.stream() << "first part\n";
        throw std::runtime_error("stopped");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(contents(p), "first part\n");
}

TEST(OutputFile, APathThatIsNoFileDoesNotOpen) {
    test::Harness h;
    const fs::path dir = h.dir() / "song.tex";
    fs::create_directory(dir);
    OutputFile file(dir.string());
    EXPECT_FALSE(file.isOpen());
    // close reports failure for a file that did not open, so a caller that tests just this result
    // still notices.
    EXPECT_FALSE(file.close());
}

}  // namespace
}  // namespace zvk
