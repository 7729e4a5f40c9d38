#pragma once
// The spreadsheet writer's calls, reached through the module `fn_xlsx`
// (platform/runtime/modules.h), which alone links the writer and what it needs (the zip
// and crypto libraries): the program maps them only when it first writes a workbook.
#include <xlsxwriter.h>

namespace platform::spreadsheet::detail {

struct XlsxCalls {
    decltype(&::workbook_new) workbook_new;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::workbook_close) workbook_close;
    decltype(&::format_set_num_format) format_set_num_format;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::worksheet_write_number) worksheet_write_number;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::lxw_strerror) lxw_strerror;
};

using Calls = const XlsxCalls* (*)();
inline constexpr char XlsxModule[] = "fn_xlsx";
inline constexpr char XlsxEntry[] = "fennrowXlsxCalls";

}  // namespace platform::spreadsheet::detail
