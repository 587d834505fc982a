#!/usr/bin/env python3
"""Writes a full chart of text to the file named: all 594 cells a process box whose
field (three lines of 18 from column 3 of line 2) holds words that follow no pattern,
as the editor composes them, for comparing what two renderers make of a page of text."""
import random
import struct
import sys

BOX = ['+---------+----------+', '|                    |', '|                    |',
       '|                    |', '+---------+----------+', '          |']
WORDS = ('check input valid total retry store print order count value next open read send '
         'stop loop item list').split()


def cell(text):
    window = [list(line.ljust(22)) for line in BOX]
    for i, c in enumerate(text[:54]):
        window[1 + i // 18][2 + i % 18] = c
    return ''.join(''.join(line) for line in window)[:121].encode('ascii')


def main():
    words = random.Random(1)
    with open(sys.argv[1], 'wb') as chart:
        for column in range(6):
            for row in range(99):
                text = ''
                while len(text) < 54:
                    text += (' ' if text else '') + words.choice(WORDS)
                record = struct.pack('<h', 1) + cell(text).ljust(122, b'\0')
                chart.write(record + struct.pack('<hh', column, row))


if __name__ == '__main__':
    main()
