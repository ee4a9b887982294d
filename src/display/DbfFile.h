// The dBase III data file (no memo fields): the per-minute results of the plot on view as one
// numeric record per minute, every field stored as text. The fields follow the data set and
// protocol of the plot: TIME, CONC_1, CONC_2, then EFFECT and To4 as the data set has them,
// and INF_RATE for the constant-concentration protocol.
#pragma once

#include <QDate>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "protocols/ResultSet.h"

struct TDbfField {
    std::string name;
    uint8_t length;  // 8 for TIME, 10 for the others
};
using TDbfFields = std::vector<TDbfField>;

// Writes one block and returns the number of bytes written.
using TDbfBlockWriter = std::function<long long(std::string_view block)>;

// The four steps of the file, each written as blocks through write. A block written short is
// reported in a message box ("Error blockwriting, count = " and the count) and writing goes
// on; each step returns false when it wrote a block short.
//
// The header fixes the field list from the plot on view and effect_on, and stamps the date.
bool WriteDbfHeader(const TDbfBlockWriter& write, const TResultSeries& series, QDate today,
                    TDbfFields& fields);
bool WriteDbfFieldDescriptors(const TDbfBlockWriter& write, const TDbfFields& fields);
// The end of the header and the deletion flag of the first record.
bool WriteDbfHeaderEnd(const TDbfBlockWriter& write);
// The records of minutes 0..last_index, one block each: the field texts, a text wider than its
// field written as the field full of '*', followed by the deletion flag of the next record
// (none after the last one).
bool WriteDbfRecords(const TDbfBlockWriter& write, const TDbfFields& fields,
                     const TResultSeries& series);

// The whole file through write: the four steps and the end-of-file marker 0x1A, which is not
// reported when written short. True when every byte was written.
bool WriteDbfBlocks(const TDbfBlockWriter& write, const TResultSeries& series, QDate today);

// The bytes of the whole file, as WriteDbfFile writes them.
std::string DbfFileBytes(const TResultSeries& series, QDate today = QDate::currentDate());

// Writes the file under name, replacing any file of that name only once it is complete.
// Throws PlatformError (naming the file and the reason) when it cannot be created or written;
// after a short write the old file is kept.
void WriteDbfFile(const TResultSeries& series, const std::string& name,
                  QDate today = QDate::currentDate());
