#!/bin/bash
# The engine's pipeline sharing: fetch a shared pipeline from a git repository into a
# quarantine and audit it, install or discard what was fetched, publish an exported pipeline.
#
#   fetch ADDRESS [--path FOLDER] | install QUARANTINE NEW-ID | discard QUARANTINE
#   publish FOLDER REPOSITORY-NAME [--private]
#
# One JSON answer line on standard output. Exit statuses: 0 done, 1 download or publish
# failed, 2 bad address, 3 not found, 4 not a pipeline, 5 exists, 8 install refused by the
# audit, 9 the repository holds several pipelines ("candidates").
exec /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../lib/pipeline_share.py" "$@"
