// The entry points as the host's compiler declares them (the platform's C++ compiler,
// 32-bit, cdecl). Compiling this for i686-pc-windows-msvc shows the decorated names the
// host looks up; tools/decorated-names.sh prints them.
class COleDateTime;
typedef const char* T;

int ResetStats0(T, int, T, COleDateTime*, COleDateTime*, T, T, T, T, T, T, T, T, T, T, int, int, int, double,
                double, T, T, T) { return 1; }
int AddData0(T, T, COleDateTime*, COleDateTime*, COleDateTime*, COleDateTime*, unsigned, unsigned, T, T, T, T, T,
             T, T, T, T, T, T, T, T, T, T, int, int, int, double, double, T, T, T, T, T) { return 1; }
int RemoveData0(T, T, COleDateTime*, COleDateTime*, COleDateTime*, COleDateTime*, unsigned, unsigned, T, T, T, T,
                T, T, T, T, T, T, T, T, T, T, T, int, int, int, double, double, T, T, T, T, T) { return 1; }
int CheckCallFunc0(T, unsigned, unsigned, T, T, T, T, T, T, T, T, T, T, T, int, int, int, double, double, T, T, T,
                   T, T, T, T, char*, char*) { return 1; }
int StatsIsValidExchg0(T, T, T, T, int, int, int) { return 1; }
int StatsGetExchgCount0(T, T, T) { return 1; }
const char* GetResult0(int*) { return 0; }
int GetNumberOfSets() { return 1; }
const char* GetSetName(int) { return 0; }
void SetupSet0() {}
