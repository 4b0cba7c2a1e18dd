-- wrk script: PUT one score record per request, each under its own name, so every request is a
-- committed write of a new row.
local counter = 0

request = function()
  counter = counter + 1
  local name = "p" .. counter .. "_" .. math.random(1, 1000000000)
  local body = '{"userName":"' .. name .. '","userScore":' .. (counter % 5000) .. '}'
  return wrk.format("PUT", "/bench_put/" .. name .. ".json", {["Content-Type"] = "application/json"}, body)
end

done = function(summary, latency, requests)
  local e = summary.errors
  io.write(string.format("p50 %.2f ms  p99 %.2f ms  errors: status %d connect %d read %d write %d timeout %d\n",
    latency:percentile(50) / 1000, latency:percentile(99) / 1000, e.status, e.connect, e.read, e.write, e.timeout))
end
