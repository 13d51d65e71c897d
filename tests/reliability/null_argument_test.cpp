// A null in every pointer position of every entry point, one at a time: the call must
// come back and leave the plug-in exactly as the empty text (or, for a date, a null date)
// in that position would.
#include <string>
#include <vector>

#include "tests/reliability/EntryPointArgs.h"
#include "tests/support/LoadedPlugin.h"

namespace norvel::testing {
namespace {

enum class Entry { ResetStats0, AddData0, RemoveData0, CheckCall0, IsValidExchg0, GetExchgCount0, GetResult0 };

struct NullCase {
  Entry entry;
  std::size_t position;
  std::string name;
};

struct ByName {
  std::string operator()(const ::testing::TestParamInfo<NullCase>& row) const { return row.param.name; }
};

std::vector<NullCase> nullCases() {
  std::vector<NullCase> cases;
  const auto each = [&](Entry entry, const char* name, std::initializer_list<std::size_t> positions) {
    for (std::size_t p : positions) cases.push_back({entry, p, std::string(name) + "_" + std::to_string(p)});
  };
  each(Entry::ResetStats0, "ResetStats0", ResetArgList::kTexts);
  each(Entry::ResetStats0, "ResetStats0", ResetArgList::kDates);
  for (Entry qso : {Entry::AddData0, Entry::RemoveData0}) {
    const char* name = qso == Entry::AddData0 ? "AddData0" : "RemoveData0";
    each(qso, name, QsoArgList::kTexts);
    each(qso, name, QsoArgList::kDates);
  }
  each(Entry::CheckCall0, "CheckCall0", CheckArgList::kTexts);
  each(Entry::CheckCall0, "CheckCall0", CheckArgList::kBuffers);
  each(Entry::IsValidExchg0, "IsValidExchg0", {1, 2, 3, 4});
  each(Entry::GetExchgCount0, "GetExchgCount0", {1, 2, 3});
  each(Entry::GetResult0, "GetResult0", {1});
  return cases;
}

// Either the null itself, or what the plug-in must take it for.
enum class Variant { Null, Equivalent };

class NullArgument : public LoadedPlugin, public ::testing::WithParamInterface<NullCase> {
 protected:
  template <class List>
  static void blank(List& args, std::size_t p, Variant v) {
    if (v == Variant::Null) {
      args.text[p] = nullptr;
      args.date[p] = nullptr;
    } else {
      args.text[p] = "";
      args.date[p] = &nullDate;
    }
  }

  // The store's content seen from outside: the summary and whether each probe is stored.
  std::string stored() {
    std::string seen = summary();
    for (const auto& [call, band] : kProbes) seen += " " + std::to_string(check(call, band));
    return seen;
  }

  std::string observe(Variant v) {
    const NullCase& c = GetParam();
    reset();
    if (c.entry == Entry::RemoveData0 || c.entry == Entry::CheckCall0) {
      for (const auto& [call, band] : kProbes) add(call, band);
    }
    switch (c.entry) {
      case Entry::ResetStats0: {
        ResetArgList args(&start);
        args.text[ResetArgList::kOwnCall] = "UA3XYZ";
        args.text[ResetArgList::kOwnCountry] = "DL";
        args.text[ResetArgList::kOwnContinent] = "EU";
        blank(args, c.position, v);
        EXPECT_EQ(args.call(api()), 1);
        add("DL1ABC", "20");
        add("W1AW", "20", "", "");
        return stored();
      }
      case Entry::AddData0:
      case Entry::RemoveData0: {
        QsoArgList args(&start);
        args.text[QsoArgList::kCall] = "DL1ABC";
        args.text[QsoArgList::kBand] = "20";
        args.text[QsoArgList::kCountry] = "DL";
        args.text[QsoArgList::kContinent] = "EU";
        args.text[QsoArgList::kMode] = "BPSK31";
        args.number[QsoArgList::kFrequency] = 14070000;
        blank(args, c.position, v);
        EXPECT_EQ(args.call(c.entry == Entry::AddData0 ? api().AddData0 : api().RemoveData0), 1);
        return stored();
      }
      case Entry::CheckCall0: {
        CheckArgList args;
        args.text[CheckArgList::kCall] = "DL1ABC";
        args.text[CheckArgList::kCountry] = "DL";
        args.text[CheckArgList::kBand] = "20";
        // A band the host leaves out skips the band comparison, which "40" would fail.
        const bool bandLeftOut = c.position == CheckArgList::kBand || c.position == CheckArgList::kComparisonBand;
        args.text[CheckArgList::kComparisonBand] = bandLeftOut ? "40" : "20";
        if (v == Variant::Null) {
          args.text[c.position] = nullptr;
          args.buffer[c.position] = nullptr;
        } else if (c.position == CheckArgList::kBand) {
          // ...and the call is then looked up on no band.
          args.text[CheckArgList::kBand] = args.text[CheckArgList::kComparisonBand] = "";
        } else if (c.position == CheckArgList::kComparisonBand) {
          args.text[CheckArgList::kComparisonBand] = args.text[CheckArgList::kBand];
        } else if (c.position < 27) {
          args.text[c.position] = "";
        }
        const int status = args.call(api());
        EXPECT_EQ(std::string(args.buffer27.data()), "") << "the host's buffers are not written";
        EXPECT_EQ(std::string(args.buffer28.data()), "");
        return std::to_string(status) + stored();
      }
      case Entry::IsValidExchg0: {
        const char* texts[5] = {nullptr, "123", "599", "001", "X"};
        texts[c.position] = v == Variant::Null ? nullptr : "";
        return std::to_string(api().IsValidExchg0(texts[1], texts[2], texts[3], texts[4], 0, 0, 0));
      }
      case Entry::GetExchgCount0: {
        const char* texts[4] = {nullptr, "599", "001", "X"};
        texts[c.position] = v == Variant::Null ? nullptr : "";
        return std::to_string(api().GetExchgCount0(texts[1], texts[2], texts[3]));
      }
      case Entry::GetResult0: {
        int status = 0;
        const char* text = api().GetResult0(v == Variant::Null ? nullptr : &status);
        EXPECT_NE(text, nullptr);
        if (v == Variant::Equivalent) {
          EXPECT_EQ(status, -1);
        }
        return text ? text : "(null)";
      }
    }
    return {};
  }

  // Stored on the band, on no band, and with no call: a null read as anything but the
  // empty text would reach a different one of them.
  static constexpr std::pair<const char*, const char*> kProbes[] = {
      {"DL1ABC", "20"}, {"DL1ABC", ""}, {"", "20"}, {"", ""}};
  static inline COleDateTime nullDate = kNullDate;
};

TEST_P(NullArgument, ActsAsTheEmptyTextOrTheNullDate) {
  const std::string expected = observe(Variant::Equivalent);
  EXPECT_EQ(observe(Variant::Null), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryPointer, NullArgument, ::testing::ValuesIn(nullCases()), ByName());

}  // namespace
}  // namespace norvel::testing
