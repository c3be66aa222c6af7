#!/bin/sh
echo "wasm: not yet"
