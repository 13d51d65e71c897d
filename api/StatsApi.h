// The plug-in's C boundary as the host sees it: the calling convention, the entry-point
// signatures and the names they are exported under.
#pragma once

#include "api/HostTypes.h"

#if defined(_WIN32)
#define STATS_CALL __cdecl
#else
#define STATS_CALL
#endif

namespace stats_api {

using ResetStats0Fn = int(STATS_CALL*)(Text, int, Text, Date, Date, Text, Text, Text, Text, Text, Text,
                                       Text, Text, Text, Text, int, int, int, double, double, Text, Text,
                                       Text);
// AddData0 and RemoveData0 take the same 33 arguments.
using QsoDataFn = int(STATS_CALL*)(Text, Text, Date, Date, Date, Date, unsigned, unsigned, Text, Text,
                                   Text, Text, Text, Text, Text, Text, Text, Text, Text, Text, Text,
                                   Text, Text, int, int, int, double, double, Text, Text, Text, Text,
                                   Text);
using CheckCall0Fn = int(STATS_CALL*)(Text, unsigned, unsigned, Text, Text, Text, Text, Text, Text,
                                      Text, Text, Text, Text, Text, int, int, int, double, double, Text,
                                      Text, Text, Text, Text, Text, Text, char*, char*);
using IsValidExchg0Fn = int(STATS_CALL*)(Text, Text, Text, Text, int, int, int);
using GetExchgCount0Fn = int(STATS_CALL*)(Text, Text, Text);
using GetResult0Fn = Text(STATS_CALL*)(int*);
using GetNumberOfSetsFn = int(STATS_CALL*)();
using GetSetNameFn = Text(STATS_CALL*)(int);
using SetupSet0Fn = void(STATS_CALL*)();

// Each entry point under its plain name and under the name the host's compiler decorates
// it with (derived from the prototypes by tools/decorated-names.sh).
struct ExportName {
  const char* plain;
  const char* decorated;
};

inline constexpr ExportName kExports[] = {
    {"ResetStats0", "?ResetStats0@@YAHPBDH0PAVCOleDateTime@@10000000000HHHNN000@Z"},
    {"AddData0", "?AddData0@@YAHPBD0PAVCOleDateTime@@111II000000000000000HHHNN00000@Z"},
    {"RemoveData0", "?RemoveData0@@YAHPBD0PAVCOleDateTime@@111II000000000000000HHHNN00000@Z"},
    {"CheckCall0", "?CheckCallFunc0@@YAHPBDII00000000000HHHNN0000000PAD1@Z"},
    {"IsValidExchg0", "?StatsIsValidExchg0@@YAHPBD000HHH@Z"},
    {"GetExchgCount0", "?StatsGetExchgCount0@@YAHPBD00@Z"},
    {"GetResult0", "?GetResult0@@YAPBDPAH@Z"},
    {"GetNumberOfSets", "?GetNumberOfSets@@YAHXZ"},
    {"GetSetName", "?GetSetName@@YAPBDH@Z"},
    {"SetupSet0", "?SetupSet0@@YAXXZ"},
};

}  // namespace stats_api
