-- wrk script: GET the whole table per request; prints how many reads were answered.
done = function(summary, latency, requests)
  local e = summary.errors
  io.write(string.format("reads: %d  p50 %.2f ms  p99 %.2f ms  errors: status %d connect %d read %d write %d timeout %d\n",
    summary.requests, latency:percentile(50) / 1000, latency:percentile(99) / 1000, e.status, e.connect, e.read,
    e.write, e.timeout))
end
