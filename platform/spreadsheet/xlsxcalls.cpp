// The module fn_xlsx: the spreadsheet writer's calls.
#include "platform/spreadsheet/xlsxcalls_p.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const platform::spreadsheet::detail::XlsxCalls* fennrowXlsxCalls()
{
    // The entries are matched by position, so their order must follow the members of XlsxCalls.
    // The static table is shared and not the caller's to free.
    static const platform::spreadsheet::detail::XlsxCalls calls{
        &workbook_new,         &workbook_add_worksheet, &workbook_add_format,    &workbook_close,
        &format_set_num_format, &worksheet_set_column,  &worksheet_write_number, &worksheet_write_string,
        &lxw_strerror,
    };
    return &calls;
}
