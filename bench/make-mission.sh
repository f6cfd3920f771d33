#!/usr/bin/env bash
# Writes a large mission to standard output, for timing brackle-sim on a
# mission of a real level's size or more:
#   bench/make-mission.sh OBJECTS [--scripts] > big.json
# Every object has an id, a name ("Object<id>") and a 20-byte design note;
# with --scripts each also carries the difficulty-debug script. The events
# start and end the simulation twice, with the quest variable set.
set -euo pipefail

usage() { echo "usage: bench/make-mission.sh OBJECTS [--scripts]" >&2; exit 2; }
[[ $# -ge 1 && $1 =~ ^[1-9][0-9]*$ ]] || usage
objects=$1
scripts=0
if [[ $# -ge 2 ]]; then
    [[ $2 == --scripts && $# -eq 2 ]] || usage
    scripts=1
fi

awk -v objects="$objects" -v scripts="$scripts" 'BEGIN {
    print "{"
    print "  \"description\": \"" objects " objects with a name and a 20-byte note\","
    print "  \"quests\": { \"DebugDifficulty\": 1 },"
    print "  \"objects\": ["
    for (id = 1; id <= objects; ++id) {
        # 20 bytes: "count=" and 14 more, whatever the id.
        note = sprintf("count=%05d; on=true", id % 100000)
        line = "    { \"id\": " id ", \"name\": \"Object" id "\", \"note\": \"" note "\""
        if (scripts) line = line ", \"scripts\": [\"KRDifficultyDebug\"]"
        print line " }" (id < objects ? "," : "")
    }
    print "  ],"
    print "  \"events\": ["
    print "    { \"message\": \"Sim\", \"starting\": true },"
    print "    { \"message\": \"Sim\", \"starting\": false },"
    print "    { \"message\": \"Sim\", \"starting\": true },"
    print "    { \"message\": \"Sim\", \"starting\": false }"
    print "  ]"
    print "}"
}'
