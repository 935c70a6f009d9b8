# Prints every record of a dBASE table as read by dbfread, one line per record: the fields
# cat, tit, desc and content, each as the hex of its UTF-8 text, separated by tabs.
# Usage: python3 dbfread_dump.py TABLE
import sys

from dbfread import DBF

table = DBF(sys.argv[1], encoding='cp850', char_decode_errors='strict', lowernames=True)
for record in table:
    fields = (record[name] or '' for name in ('cat', 'tit', 'desc', 'content'))
    print('\t'.join(field.encode('utf-8').hex() for field in fields))
