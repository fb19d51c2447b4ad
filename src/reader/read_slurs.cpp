// Slur and tie symbols of the second pass: one record of the slur list per symbol.
#include "reader/read_slurs.hpp"

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/stop.hpp"
#include "driver/line_buffer.hpp"
#include "driver/number_readers.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// Which of the two parsers is reading: the PostScript one knows more options.
enum class SlurMode { font, postscript };

// A character that may follow a slur symbol and is no id: an option letter
// of the mode, a sign, or the closing blank.
bool isOptionOrBlank(char c, SlurMode mode) {
    switch (c) {
        case 'u': case 'l': case 'd': case 't': case 'b': case '+': case '-':
        case 'h': case 'f': case 'n': case 'H': case ' ':
            return true;
        case 'p': case 's':
            return mode == SlurMode::postscript;
        default:
            return false;
    }
}

// Reads the number that follows a sign at column icolumn: on return c is the
// character that ended it, icolumn its column. False at the end of the input.
bool readAfterSign(Line& line, int& icolumn, char& c, float& value) {
    if (!getchar(line, icolumn, c)) return false;
    readnum(line, icolumn, c, value);
    return true;
}

// Appends the record and sets what both modes share: staff, line, note, id,
// start or end, options, offsets and level.
void readSlur(SlurMode mode, Line& line, int& iccol, int iv, int kv, int ip, int lmainnt, int level, char charq) {
    all.nslrec += 1;
    const int k = all.nslrec;
    std::int32_t& w1 = all.islrec1(k);
    std::int32_t& w2 = all.islrec2(k);
    std::int32_t& w3 = all.islrec3(k);
    if (charq == '{' || charq == '}') setFlag(w2, field::lsltie);
    setField(w1, field::islstaff, iv);
    setField(w1, field::islkv, kv - 1);
    setField(w1, field::islip, ip);
    w3 = 0;
    if (mode == SlurMode::postscript) all.islrec4(k) = 0;

    // The id: the character right after the symbol unless it is an option.
    // At the end of the input the record is completed with what was read.
    bool more = true;
    int id = charq == 't' ? 1 : 32;
    if (mode == SlurMode::postscript || charq != 't') {
        char c = ' ';
        more = getchar(line, iccol, c);
        if (!more || isOptionOrBlank(c, mode)) {
            if (more) --iccol;
        } else {
            id = static_cast<unsigned char>(c);
            if (charq == 't') setFlag(w2, field::lsltie);
        }
    }
    setField(w1, field::islid, id);

    // Records of one id, staff and line alternate start, end, start, ...
    bool starts = true;
    for (int j = k - 1; j >= 1; --j) {
        const std::int32_t e = all.islrec1(j);
        if (getField(e, field::islid) == id && getField(e, field::islstaff) == iv &&
            getField(e, field::islkv) == kv - 1) {
            starts = !flagOn(e, field::lslstart);
            break;
        }
    }
    if (starts) setFlag(w1, field::lslstart);

    // A PostScript start takes the default curvature unless its options give one.
    if (mode == SlurMode::postscript && starts) {
        const int c = nearestInt(comslur.pscurv, "the default slur curvature");
        if (c != 0) {
            setFlag(w3, field::lslshape);
            storeValue(w3, field::islcurv, c + 3 == 2 ? 1 : c + 3);
        }
    }

    int dy = 0;
    int dx = 0;
    int nnumbers = 0;
    int nbreaks = 0;
    char c = ' ';
    if (more) more = getchar(line, iccol, c);
    while (more) {
        if (c == 'u' || c == 'l' || c == 'd') {
            setFlag(w1, field::lslside);
            if (c == 'u') setFlag(w1, field::lslup);
        } else if (c == '+' || c == '-') {
            const int sign = c == '-' ? -1 : 1;
            float value = 0.0f;
            if (!readAfterSign(line, iccol, c, value)) break;
            ++nnumbers;
            if (nnumbers == 1) {
                dy = sign * nearestInt(value, "a slur's vertical offset");
            } else if (nnumbers == 2) {
                dx = sign * truncInt(10.0f * value + 0.5f, "a slur's horizontal offset");
            } else {
                setFlag(w3, field::lslshape);
                storeValue(w3, field::islcurv, sign * nearestInt(value, "a slur's curvature"));
                if (c == ':') {
                    setFlag(w3, field::lslcolon);
                    char d1 = ' ';
                    char d2 = ' ';
                    if (!getchar(line, iccol, d1)) break;
                    setField(w3, field::islmid1, d1 - '0');
                    if (!getchar(line, iccol, d2)) break;
                    setField(w3, field::islmid2, d2 - '0');
                    more = getchar(line, iccol, c);
                }
            }
            continue;  // with the character that ended the number
        } else if (c == 't') {
            setFlag(w2, field::lsltie);
        } else if (c == 'b') {
            setFlag(w2, field::lsldot);
        } else if (c == 'f' || c == 'h' || (c == 'n' && mode == SlurMode::postscript)) {
            setFlag(w3, field::lslshape);
            storeValue(w3, field::islcurv, c == 'f' ? 1 : c == 'n' ? 2 : 4);
        } else if (c == 'n') {
            // Font slurs have no shape of this name: the option is read and has no effect.
        } else if (c == 'H') {
            setFlag(w3, field::lslshape);
            more = getchar(line, iccol, c);
            if (more && c == 'H') {
                storeValue(w3, field::islcurv, 6);
            } else {
                storeValue(w3, field::islcurv, 5);
                continue;  // with the character after the single H
            }
        } else if (c == 's' && mode == SlurMode::postscript) {
            // Adjustments of a slur broken at a system's end: vertical, then horizontal.
            ++nbreaks;
            char sign = ' ';
            if (!getchar(line, iccol, sign)) break;
            float v = 0.0f;
            if (!readAfterSign(line, iccol, c, v)) break;
            if (sign == '-') v = -v;
            std::int32_t& w4 = all.islrec4(k);
            storeValue(w4, nbreaks == 1 ? field::islsv1 : field::islsv2, nearestInt(v, "a slur's break adjustment"));
            if (c == '+' || c == '-') {
                const int hsign = c == '-' ? -1 : 1;
                float h = 0.0f;
                if (!readAfterSign(line, iccol, c, h)) break;
                storeValue(w4, nbreaks == 1 ? field::islsh1 : field::islsh2,
                           nearestInt(10.0f * (static_cast<float>(hsign) * h), "a slur's break adjustment"));
            }
            continue;  // with the character that ended the last number
        } else if (c == 'p' && mode == SlurMode::postscript) {
            char sign = ' ';
            char what = ' ';
            if (!getchar(line, iccol, sign)) break;
            if (!getchar(line, iccol, what)) break;
            if (sign == '+') {
                setFlag(w2, what == 's' ? field::lpsadjs : field::lpsadjt);
            } else {
                setFlag(w2, what == 's' ? field::lpsnoadjs : field::lpsnoadjt);
            }
        } else {
            break;  // normally the blank that ends the symbol; it is used up
        }
        more = getchar(line, iccol, c);
    }

    storeValue(w2, field::isldy32, dy);
    storeValue(w2, field::isldx64, dx);

    // The level: of the last main note, or of the last chord note read. A
    // start typed before its note gets its level when that note is read, so
    // it never takes a chord note's level or head shift from here.
    const bool nextNote = charq == '(' || charq == '{';
    if (lmainnt == 1 || nextNote) {
        setField(w2, field::isllev, level);
    } else {
        const std::int32_t crd = comtrill.icrdword(comtrill.ncrdnote);
        setField(w2, field::isllev, getField(crd, field::crdlev));
        setFlag(w2, field::lslcrd);
        setField(w2, field::islcrdsh,
                 (flagOn(crd, field::crdleft) ? 1 : 0) + (flagOn(crd, field::crdright) ? 2 : 0));
    }
}

}  // namespace

void readSlurItem(char symbol, int ip) {
    const int ivx = commvl.ivx;
    const bool nextNote = symbol == '(' || symbol == '{';
    if (!nextNote && ip == 0) {
        // Note 0 would read as an open slur whose start is already written.
        printl("A slur or tie symbol needs a note before it in its voice and block");
        stop1();
    }
    const int ips = nextNote ? ip + 1 : ip;
    if (nextNote) comnotes.nslpend += 1;
    setFlag(all.marknote(ivx, ips), field::lslurnt);
    if (symbol == 't') setFlag(all.marknote(ivx, ips), field::ltienote);
    const int kv = ivx > all.nstaves ? 2 : 1;
    const int level = all.levnote(ivx, ips);
    if (comslur.fontslur) {
        sslur(all.srclineq, all.iccol, all.iv, kv, ips, comnotes.lmainnt, level, symbol);
    } else {
        spsslur(all.srclineq, all.iccol, all.iv, kv, ips, comnotes.lmainnt, level, symbol);
    }
}

void sslur(Line& srclineq, int& iccol, int iv, int kv, int ip, int lmainnt, int level, char charq) {
    readSlur(SlurMode::font, srclineq, iccol, iv, kv, ip, lmainnt, level, charq);
}

void spsslur(Line& srclineq, int& iccol, int iv, int kv, int ip, int lmainnt, int level, char charq) {
    readSlur(SlurMode::postscript, srclineq, iccol, iv, kv, ip, lmainnt, level, charq);
}

}  // namespace zvk
