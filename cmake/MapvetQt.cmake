# What all code built with Qt compiles with: conversions between texts and bytes, and from texts
# to addresses, are spelled out; loops over Qt containers use the language's own.
set(MAPVET_QT_DEFINITIONS QT_NO_CAST_FROM_ASCII QT_NO_FOREACH QT_NO_URL_CAST_FROM_STRING)
