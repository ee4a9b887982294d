#include "display/DbfFile.h"

#include <algorithm>

#include "model/DataSets.h"
#include "model/FixedText.h"
#include "model/ModelState.h"
#include "platform/Platform.h"
#include "platform/SafeSave.h"
#include "protocols/PlotOnView.h"

namespace {

constexpr char kVersion = 0x03;  // dBase III without memo fields
constexpr char kHeaderEnd = 0x0D;
constexpr char kNotDeleted = 0x20;
constexpr char kEndOfFile = 0x1A;
constexpr char kNumeric = 'N';
constexpr int kBlockSize = 32;
constexpr int kNameSize = 11;
constexpr uint8_t kDecimalCount = 6;

void PutLittleEndian(std::string& bytes, size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

int LastMinute(const TResultSeries& series) {
    return std::min<int>(series.last_index, kSeriesLength - 1);
}

// Writes a block with a request for its full length; a short write is reported and the
// writing goes on.
bool WriteBlock(const TDbfBlockWriter& write, std::string_view block) {
    const long long written = write(block);
    if (written != static_cast<long long>(block.size())) {
        platform().ShowMessage("Error blockwriting, count = " + std::to_string(written));
        return false;
    }
    return true;
}

TDbfFields FieldsOfPlotOnView() {
    TDbfFields fields{{"TIME", 8}, {"CONC_1", 10}, {"CONC_2", 10}};
    switch (FamilyOf(plotOnView.Tag)) {
        case DataSetFamily::Hull:
            fields.push_back({"To4", 10});
            break;
        case DataSetFamily::Marathe:
            fields.push_back({"EFFECT", 10});
            fields.push_back({"To4", 10});
            break;
        default:
            if (effect_on) {
                fields.push_back({"EFFECT", 10});
            }
            break;
    }
    if (HasRateColumn(plotOnView.protocol)) {
        fields.push_back({"INF_RATE", 10});
    }
    return fields;
}

uint16_t HeaderLength(const TDbfFields& fields) {
    return static_cast<uint16_t>(kBlockSize * (fields.size() + 1) + 1);
}

uint16_t RecordLength(const TDbfFields& fields) {
    uint16_t length = 1;  // the deletion flag
    for (const auto& field : fields) {
        length += field.length;
    }
    return length;
}

// The text of a field for minute m. A text wider than its field is written as dBase writes an
// overflow, the whole field filled with '*', since any cut of it reads as another number.
std::string FieldText(const TDbfField& field, const TResultSeries& series, int m) {
    std::string text;
    if (field.name == "TIME") {
        text = IntegerText(m, field.length);
    } else if (field.name == "CONC_1") {
        text = FixedText(series.plasma[m], field.length, 6);
    } else if (field.name == "CONC_2") {
        text = FixedText(series.deep[m], field.length, 6);
    } else if (field.name == "EFFECT") {
        text = FixedText(series.effect[m], field.length, 6);
    } else if (field.name == "To4") {
        // The Hull sets respond to the deep concentration, Marathe to the effect site.
        const double x =
            FamilyOf(plotOnView.Tag) == DataSetFamily::Marathe ? series.effect[m] : series.deep[m];
        text = FixedText(TrainOfFour(x), field.length, 6);
    } else {  // INF_RATE, in mg/kg per hour
        const double rate = RateSeries ? (*RateSeries)[m] / kPatientWeightKg : 0.0;
        text = FixedText(rate, field.length, 4);
    }
    if (text.size() > field.length) {
        return std::string(field.length, '*');
    }
    text.resize(field.length, ' ');
    return text;
}

}  // namespace

bool WriteDbfHeader(const TDbfBlockWriter& write, const TResultSeries& series, QDate today,
                    TDbfFields& fields) {
    fields = FieldsOfPlotOnView();
    std::string header(kBlockSize, '\0');
    header[0] = kVersion;
    header[1] = static_cast<char>(today.year() % 100);
    header[2] = static_cast<char>(today.month());
    header[3] = static_cast<char>(today.day());
    PutLittleEndian(header, 4, static_cast<uint32_t>(LastMinute(series) + 1), 4);
    PutLittleEndian(header, 8, HeaderLength(fields), 2);
    PutLittleEndian(header, 10, RecordLength(fields), 2);
    return WriteBlock(write, header);
}

bool WriteDbfFieldDescriptors(const TDbfBlockWriter& write, const TDbfFields& fields) {
    bool complete = true;
    for (const auto& field : fields) {
        std::string descriptor(kBlockSize, '\0');
        const std::string name = field.name.substr(0, kNameSize);
        descriptor.replace(0, name.size(), name);
        descriptor[11] = kNumeric;
        descriptor[16] = static_cast<char>(field.length);
        descriptor[17] = static_cast<char>(kDecimalCount);
        complete = WriteBlock(write, descriptor) && complete;
    }
    return complete;
}

bool WriteDbfHeaderEnd(const TDbfBlockWriter& write) {
    return WriteBlock(write, std::string{kHeaderEnd, kNotDeleted});
}

bool WriteDbfRecords(const TDbfBlockWriter& write, const TDbfFields& fields,
                     const TResultSeries& series) {
    bool complete = true;
    const int last = LastMinute(series);
    for (int m = 0; m <= last; ++m) {
        std::string record;
        for (const auto& field : fields) {
            record += FieldText(field, series, m);
        }
        if (m < last) {
            record += kNotDeleted;  // the flag of the next record
        }
        complete = WriteBlock(write, record) && complete;
    }
    return complete;
}

bool WriteDbfBlocks(const TDbfBlockWriter& write, const TResultSeries& series, QDate today) {
    TDbfFields fields;
    bool complete = WriteDbfHeader(write, series, today, fields);
    complete = WriteDbfFieldDescriptors(write, fields) && complete;
    complete = WriteDbfHeaderEnd(write) && complete;
    complete = WriteDbfRecords(write, fields, series) && complete;
    return write(std::string_view(&kEndOfFile, 1)) == 1 && complete;
}

std::string DbfFileBytes(const TResultSeries& series, QDate today) {
    std::string bytes;
    WriteDbfBlocks(
        [&bytes](std::string_view block) {
            bytes += block;
            return static_cast<long long>(block.size());
        },
        series, today);
    return bytes;
}

void WriteDbfFile(const TResultSeries& series, const std::string& name, QDate today) {
    SafeSave file(name);
    // Once a block came out short the file will not replace the old one, so the blocks after
    // it are only counted, for the report of the whole file, instead of each reporting its own
    // short write.
    bool failed = false;
    const auto write = [&file, &failed](std::string_view block) -> long long {
        const long long written = file.Write(block);  // writes nothing after a short write
        if (failed) {
            return static_cast<long long>(block.size());
        }
        failed = written != static_cast<long long>(block.size());
        return written;
    };
    const bool complete = WriteDbfBlocks(write, series, today) && !failed;
    if (!complete) {
        throw PlatformError(file.FailureText());  // the old file stays as it was
    }
    file.Commit();
}
