/*
 * Checks the CRC against known answers, then writes an archive of text, binary and empty entries
 * and lets Python judge it from disk.
 */
#include "engine/platform/ZipWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/TempFolder.h"

TEST(ZipWriter, CrcIsTheStandardOne) {
    EXPECT_EQ(ZipWriter::Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(ZipWriter::Crc32(""), 0u);
}

// The archive as another program reads it: Python's zipfile checks every entry's CRC and size.
TEST(ZipWriter, AnyUnzipReadsItsEntriesBack) {
    TempFolder folder;
    std::string binary(300000, '\0');
    // The multiply and shift give varied bytes, zeros and high values among them, so a copy that
    // stopped at a zero would spoil the entry.
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 7919) >> 3);
    ZipWriter zip(1798000000);
    zip.Add("report.txt", "Tile Café problem report\n");
    zip.Add("screenshot.png", binary);
    zip.Add("empty", "");
    const std::string bytes = zip.Finish();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Python opens it.
    std::ofstream(folder / "a.zip", std::ios::binary) << bytes;

    const std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "names = [i.filename for i in z.infolist()]\n"
        "assert names == ['report.txt', 'screenshot.png', 'empty'], names\n"
        "assert z.read('report.txt').decode() == 'Tile Caf\\u00e9 problem report\\n'\n"
        "assert len(z.read('screenshot.png')) == 300000 and z.read('empty') == b''\n";
    std::ofstream(folder / "check.py") << script;
    // A failed assert ends Python with a non-zero status, which fails the test.
    EXPECT_EQ(std::system(("python3 " + folder / "check.py" + " " + folder / "a.zip").c_str()), 0);
}
