// The report line of a run-time error (see report.h): fixed fields written
// into a buffer of exactly their length.
#include "textio/report.h"

namespace textio {
namespace {

void PutDecimal3(ReportText& r, unsigned v) {
  r.bytes[r.length++] = static_cast<char>('0' + v / 100);
  r.bytes[r.length++] = static_cast<char>('0' + v / 10 % 10);
  r.bytes[r.length++] = static_cast<char>('0' + v % 10);
}

void PutHex4(ReportText& r, unsigned v) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) r.bytes[r.length++] = kDigits[(v >> shift) & 0xF];
}

void PutText(ReportText& r, const char* text) {
  while (*text) r.bytes[r.length++] = *text++;
}

}  // namespace

ReportText FormatReport(int code, Location where) {
  ReportText r;
  PutText(r, "Runtime error ");
  PutDecimal3(r, static_cast<unsigned>(code) & 0xFF);
  PutText(r, " at ");
  PutHex4(r, static_cast<unsigned>(where.operation));
  r.bytes[r.length++] = ':';
  PutHex4(r, where.sysError);
  PutText(r, ".\r\n");
  return r;
}

}  // namespace textio
