// Running the second pass in-process over a score, with a hand-over file written by the test and a stand-in bar writer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "barwriter/bar_writer.hpp"
#include "common/format.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/scratch_units.hpp"
#include "common/tex_body.hpp"
#include "pass2/pass2_driver.hpp"
#include "support/harness.hpp"

namespace zvk::test {

// The layout a first pass would hand over.
struct SystemHandover {
    int ibarfirst = 1;
    float ptperel1 = 2.0f;
    int nbar = 1;
    float elsys = 20.0f;
    float wfixsys = 1.0f;
    float sysindent = 0.0f;
};

struct PageHandover {
    int nsys = 1;
    float topsp = 6.0f;
    float stafd = 10.0f;
};

struct Handover {
    float aftrule = 1.0f;
    float hdwidth = 6.0f;
    int ikeyini = 0;
    float pagewid = 524.0f;
    float pageht = 740.0f;
    std::vector<PageHandover> pages{PageHandover{}};
    std::vector<SystemHandover> systems{SystemHandover{}};
    int lfigon = 0;
};

inline void writeHandover(const Handover& h) {
    handoverFile.open();
    handoverFile.write("song");
    handoverFile.write("4");
    handoverFile.write(fmtFixed(h.aftrule, 10, 5) + fmtFixed(h.hdwidth, 10, 5) + fmtFixed(0.4f, 10, 5) +
                       fmtFixed(0.4f, 10, 5) + fmtFixed(0.2f, 10, 5) + fmtFixed(0.5f, 10, 5));
    handoverFile.write(fmtFixed(0.25f, 10, 5) + fmtInt(16, 5) + fmtInt(16, 5) + fmtInt(h.ikeyini, 5));
    handoverFile.write(fmtNum(static_cast<int>(h.pages.size())) + " " + fmtFree(h.pagewid) + " " + fmtFree(h.pageht) +
                       " " + fmtNum(static_cast<int>(h.systems.size())));
    for (const PageHandover& p : h.pages) handoverFile.write(fmtNum(p.nsys) + " " + fmtFree(p.topsp) + " " + fmtFree(p.stafd));
    for (const SystemHandover& s : h.systems) {
        handoverFile.write(fmtInt(s.ibarfirst, 5));
        handoverFile.write(fmtExp(s.ptperel1, 12, 5));
        handoverFile.write(fmtInt(s.nbar, 5) + fmtExp(s.elsys, 12, 3) + fmtExp(s.wfixsys, 12, 3) +
                           fmtExp(s.sysindent, 12, 3) + fmtExp(0.0f, 12, 3) + fmtExp(1.0f, 12, 3));
    }
    handoverFile.rewind();
    figuresFlagFile.open();
    figuresFlagFile.write(fmtInt(h.lfigon, 5));
    figuresFlagFile.rewind();
}

// The stand-in bar writer marks each bar it is handed.
inline void markBar(int, BarArrays&, ClefTable&) { texWrite("% bar " + std::to_string(all.ibarblk)); }

class SecondPassRun {
public:
    SecondPassRun() { setBarWriterForTests(&markBar); }
    ~SecondPassRun() { setBarWriterForTests(nullptr); }

    // The score's header names the harness directory as its output path.
    std::string header(const std::string& numbers, const std::string& names = "Piano\n",
                       const std::string& clefs = "t\n") {
        return numbers + "\n" + names + clefs + h.dir().string() + "/\n";
    }

    // One pass over the loaded score; the exit status it stopped with, or -1.
    int pass(const Handover& handover, bool isfinal = true, bool isoptim = false) {
        writeHandover(handover);
        commus.musicsize = 20;  // as the first pass leaves it
        return stopStatus([&] { zvkb(isfinal, stretchsys, ncalls, isoptim); });
    }

    std::string tex() const {
        std::ifstream in(h.dir() / "song.tex");
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool texExists() const { return std::filesystem::exists(h.dir() / "song.tex"); }

    Harness h;
    StretchTable stretchsys;
    int ncalls = 0;
};

// The preamble of a one-staff score named song as the tests' hand-over gives it.
inline std::string onePianoPreamble(const std::string& meter = "\\generalmeter{\\meterfrac{4}{4}}%\n") {
    return "%%%%%%%%%%%%%%%%%\n%\n% song.tex\n%\n%%%%%%%%%%%%%%%%\n\\input musixtex\n\\input zvk\n\\input musixmad\n"
           "\\normalmusicsize%\n\\nopagenumbers\n\\tracingstats=2\\relax\n\\hsize=524pt\n\\vsize740pt\n"
           "\\def\\nbinstruments{1}\n\\setstaffs11\n\\setclef10\n\\setname1{Piano}\n\\generalsignature{ 0}%\n" +
           meter +
           "\\parindent 0pt\n\\elemskip1pt\\afterruleskip1.000pt\\beforeruleskip0pt\\relax\n"
           "\\stafftopmarg0pt\\staffbotmarg0pt\\interstaff{10.0}\\relax\n\\nostartrule\n\\readmod{song}\n"
           "\\startmuflex\\startpiece\\addspace\\afterruleskip%\n";
}

}  // namespace zvk::test
