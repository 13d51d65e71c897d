// The Cabrillo header the operator edits, and the QSO lines of the report being written.
#pragma once

#include <string>
#include <vector>


namespace norvel {

struct CCabrilloLog {
  std::string callsign;
  std::string name;
  std::string address;
  std::string claimed;
  std::string contest;
  std::string email;
  std::string club;
  std::string soapbox;
  std::string operators;
  std::string category;
  std::string fileBase;
  std::vector<std::string> qsoLines;
};

}  // namespace norvel
